#pragma once

#include <functional>
#include <string>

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
  // else holds the lock, before the wait begins.
  static Result<FolderLock> acquire(const std::string& path,
                                    const std::function<void()>& before_waiting = {});

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_ = -1;  // descriptor, or HANDLE on Windows
};

}  // namespace common
