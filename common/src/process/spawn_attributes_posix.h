#pragma once

#include <spawn.h>

namespace common {

// Attributes of a posix_spawn that free themselves: the child starts with every signal's default
// action and none blocked, since what the parent ignores or blocks would otherwise stay so in the
// child, and, when asked, in a group or a session of its own, whose id is its own.
struct SpawnAttributes {
  enum class Detach { none, group, session };
  posix_spawnattr_t attr;
  explicit SpawnAttributes(Detach detach);
  ~SpawnAttributes();
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
};

}  // namespace common
