/*
 * Windows half of StagedFile. stage resolves a link to its final target, creates a new, randomly
 * named file beside it, writes and flushes the bytes, and deletes that file if a step fails.
 * commit moves it over the target with MoveFileExW, replacing the target and waiting for the move
 * to reach the disk. After a commit the staged path is empty, so the destructor deletes nothing.
 */
#include <windows.h>

#include <random>

#include "text/os_error.h"
#include "files/replace_file.h"
#include "text/windows_text_win32.h"

namespace common {
namespace {

Status write_all(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    // WriteFile takes a 32-bit count, so at most 1 GiB goes into one call, and the loop continues
    // from however many bytes were written.
    const DWORD piece = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), piece, &written, nullptr)) {
      return Error{last_os_error_text()};
    }
    bytes.remove_prefix(written);
  }
  return Ok{};
}

// The file that is replaced: a symbolic link's final target, so that the link stays a link (and a
// dangling link fails); any other path itself.
Result<std::wstring> replaced_file(const std::string& path) {
  std::wstring wide_path = win32::wide(path);
  const DWORD attributes = ::GetFileAttributesW(wide_path.c_str());
  // A path whose attributes cannot be read, such as one that does not exist yet, and any file that
  // is not a reparse point, are replaced as named.
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return wide_path;
  }
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE link = ::CreateFileW(wide_path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (link == INVALID_HANDLE_VALUE) return Error{last_os_error_text()};
  std::wstring target(MAX_PATH, L'\0');
  DWORD length = 0;
  for (;;) {
    length = ::GetFinalPathNameByHandleW(link, target.data(), static_cast<DWORD>(target.size()),
                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    // When the buffer is too small, the call returns the size it needs, including the terminator,
    // and it is repeated. A result below the buffer size is the length without the terminator; 0
    // is a failure.
    if (length < target.size()) break;
    target.resize(length);
  }
  // The error text is taken before CloseHandle, so it describes the failed call.
  const std::string error = length == 0 ? last_os_error_text() : std::string();
  ::CloseHandle(link);
  if (length == 0) return Error{error};
  target.resize(length);
  return target;
}

}  // namespace

Result<StagedFile> StagedFile::stage(const std::string& link_or_path, std::string_view bytes) {
  const auto target = replaced_file(link_or_path);
  if (!target) return Error{target.error()};
  // The staged file sits beside the target so that the rename never crosses volumes.
  std::random_device seed;
  std::mt19937_64 random(seed());
  std::wstring staged;
  HANDLE file = INVALID_HANDLE_VALUE;
  // Up to 100 random names are tried. CREATE_NEW fails on a name that exists, and only that
  // failure leads to another attempt.
  for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    staged =
        *target + win32::wide(std::string(kStagedMark)) + std::to_wstring(random() % 1000000000);
    file = ::CreateFileW(staged.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) return Error{last_os_error_text()};

  Status status = write_all(file, bytes);
  if (status.ok() && !::FlushFileBuffers(file)) status = Error{last_os_error_text()};
  ::CloseHandle(file);
  if (!status.ok()) {
    ::DeleteFileW(staged.c_str());
    return Error{status.error()};
  }
  return StagedFile(*target, staged);
}

Status StagedFile::commit() {
  if (!::MoveFileExW(staged_.c_str(), target_.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return Error{last_os_error_text()};
  }
  staged_.clear();
  return Ok{};
}

}  // namespace common
