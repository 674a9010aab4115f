#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "result.h"

namespace common {

// An exclusive advisory lock on a folder, held while the object lives. The system drops it when
// the process ends, however it ends, so a crash leaves no lock behind. Move-only.
class FolderLock {
 public:
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  // Creates the folder at `path` when missing (with missing parents), then waits until no one
  // else holds its lock and takes it. `before_waiting`, when given, is called once if someone
  // else holds the lock, before the wait begins. With a `limit`, the wait ends there: the lock is
  // then not taken and the failure is kLockStillHeld.
  static Result<FolderLock> acquire(const std::string& path,
                                    const std::function<void()>& before_waiting = {},
                                    std::optional<std::chrono::milliseconds> limit = {});

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_ = -1;  // descriptor, or HANDLE on Windows
};

// The failure of a wait that reached its limit.
inline constexpr std::string_view kLockStillHeld = "another program still holds the lock";

// What a user is told of a wait for a lock that ended at `limit`.
inline std::string lock_wait_ended(std::chrono::milliseconds limit) {
  const auto count = limit.count();
  const std::string waited =
      count % 1000 == 0 ? std::to_string(count / 1000) + " seconds" : std::to_string(count) + " ms";
  return "another program has held the lock for " + waited + "; it was not taken";
}

}  // namespace common
