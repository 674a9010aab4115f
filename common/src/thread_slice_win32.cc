#include "thread_slice.h"

namespace common {

// Windows raises the thread of the window in the foreground by itself.
void use_short_slice() {}

void use_default_slice() {}

}  // namespace common
