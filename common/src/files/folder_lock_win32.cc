/*
 * Implements FolderLock on Windows as an exclusive byte-range lock on a hidden `.lock` file inside
 * the folder, kept in the int field as a converted HANDLE. The move members hand the handle over
 * and leave -1 behind, so only the current owner closes it. acquire first tries without waiting
 * and calls before_waiting once when the lock is held. It then blocks, or with a limit polls every
 * 50 ms until the limit passes.
 */
#include <windows.h>

#include <filesystem>
#include <system_error>
#include <thread>

#include "files/folder_lock.h"
#include "text/os_error.h"
#include "text/utf8_path.h"
#include "text/windows_text_win32.h"

namespace common {
namespace {

using win32::int_to_handle;
using win32::is_handle;

void close_handle(int handle) {
  if (is_handle(handle)) ::CloseHandle(int_to_handle(handle));
}

}  // namespace

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(other.fd_) {
  other.fd_ = -1;
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    close_handle(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FolderLock::~FolderLock() {
  close_handle(fd_);
}

// A folder cannot be locked on Windows: the lock is on the file `.lock` inside it, which stays.
Result<FolderLock> FolderLock::acquire(const std::string& path,
                                       const std::function<void()>& before_waiting,
                                       std::optional<std::chrono::milliseconds> limit) {
  std::error_code error;
  std::filesystem::create_directories(utf8_path(path), error);
  if (error) return Error{os_error_text(error.value())};
  const std::wstring lock_file = win32::wide(path) + L"\\.lock";
  // OPEN_ALWAYS reuses a `.lock` left by an earlier run, and the broad sharing lets other
  // processes open the same file to contend for its lock.
  HANDLE file = ::CreateFileW(lock_file.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Error{last_os_error_text()};
  // A first try that does not wait tells whether someone else holds it.
  // A bounded wait keeps trying without waiting.
  OVERLAPPED whole{};
  DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY;
  const auto started = std::chrono::steady_clock::now();
  bool told = false;
  // Every caller asks for the same range, MAXDWORD low and MAXDWORD high bytes from offset 0 taken
  // from the zeroed OVERLAPPED, so any two callers collide.
  while (!::LockFileEx(file, flags, 0, MAXDWORD, MAXDWORD, &whole)) {
    if (::GetLastError() == ERROR_LOCK_VIOLATION && (flags & LOCKFILE_FAIL_IMMEDIATELY) != 0) {
      if (!told && before_waiting) before_waiting();
      told = true;
      if (!limit) {
        flags = LOCKFILE_EXCLUSIVE_LOCK;
        continue;
      }
      if (std::chrono::steady_clock::now() - started >= *limit) {
        ::CloseHandle(file);
        return Error{std::string(kLockStillHeld)};
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }
    Error failure{last_os_error_text()};
    ::CloseHandle(file);
    return failure;
  }
  return FolderLock(win32::handle_to_int(file));
}

}  // namespace common
