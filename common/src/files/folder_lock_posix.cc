#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <thread>

#include "files/folder_lock.h"
#include "text/os_error.h"

namespace common {
namespace {

constexpr std::chrono::milliseconds kLockRetry{50};

}  // namespace

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(other.fd_) {
  other.fd_ = -1;
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

Result<FolderLock> FolderLock::acquire(const std::string& path,
                                       const std::function<void()>& before_waiting,
                                       std::optional<std::chrono::milliseconds> limit) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error) return Error{os_error_text(error.value())};
  // flock, not fcntl: its lock belongs to the open file, so two runs in one process exclude each
  // other too. Close-on-exec keeps child processes from holding it.
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Error{last_os_error_text()};
  // A first try that does not wait tells whether someone else holds it. A bounded wait keeps
  // trying without waiting, since flock itself has no time limit.
  int try_only = LOCK_NB;
  const auto started = std::chrono::steady_clock::now();
  bool told = false;
  while (::flock(fd, LOCK_EX | try_only) != 0) {
    if (errno == EWOULDBLOCK && try_only != 0) {
      if (!told && before_waiting) before_waiting();
      told = true;
      if (!limit) {
        try_only = 0;
        continue;
      }
      if (std::chrono::steady_clock::now() - started >= *limit) {
        ::close(fd);
        return Error{std::string(kLockStillHeld)};
      }
      std::this_thread::sleep_for(kLockRetry);
      continue;
    }
    if (errno == EINTR) continue;
    Error failure{last_os_error_text()};
    ::close(fd);
    return failure;
  }
  return FolderLock(fd);
}

}  // namespace common
