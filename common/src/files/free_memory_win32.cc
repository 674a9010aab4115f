/*
 * Asks the C runtime heap to release unused memory to the system.
 */
#include <malloc.h>

#include "files/free_memory.h"

namespace common {

void return_free_memory() {
  ::_heapmin();
}

}  // namespace common
