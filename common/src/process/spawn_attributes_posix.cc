/*
 * Fills a posix_spawn attribute set in the constructor and destroys it in the destructor; the
 * flags are set once, at the end, after every attribute they switch on has been given.
 */
#include "process/spawn_attributes_posix.h"

#include <signal.h>

namespace common {

SpawnAttributes::SpawnAttributes(Detach detach) {
  posix_spawnattr_init(&attr);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (detach == Detach::group) {
    // A group id of 0 makes the child's own id its group's id.
    posix_spawnattr_setpgroup(&attr, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  } else if (detach == Detach::session) {
    flags |= POSIX_SPAWN_SETSID;
  }
  posix_spawnattr_setflags(&attr, flags);
}

SpawnAttributes::~SpawnAttributes() {
  posix_spawnattr_destroy(&attr);
}

}  // namespace common
