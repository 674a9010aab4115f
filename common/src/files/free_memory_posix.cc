#include "files/free_memory.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace common {

void return_free_memory() {
#ifdef __GLIBC__
  // Trims every arena, and returns whole free pages inside the heaps too, not only their tops.
  ::malloc_trim(0);
#endif
}

}  // namespace common
