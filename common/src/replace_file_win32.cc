/*
 * Writes the bytes to a newly created file beside the target, flushes it, then renames it over the
 * target in one move; on any failure the staged file is deleted and the target is left as it was.
 */
#include <windows.h>

#include <random>

#include "os_error.h"
#include "replace_file.h"
#include "windows_text_win32.h"

namespace common {
namespace {

Status write_all(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    // WriteFile takes a DWORD count, so a larger view goes in pieces of at most 2^30 bytes, and a
    // short write just loops on what remains.
    const DWORD piece = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), piece, &written, nullptr)) {
      return Error{last_os_error_text()};
    }
    bytes.remove_prefix(written);
  }
  return Ok{};
}

}  // namespace

Status replace_file(const std::string& path, std::string_view bytes) {
  // The staged file sits beside the target so that the rename never crosses volumes.
  std::random_device seed;
  std::mt19937_64 random(seed());
  std::wstring staged;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    // A name such as "notes.txt.123456789"; CREATE_NEW fails on one that exists, and up to 100
    // names are tried.
    staged = win32::wide(path + "." + std::to_string(random() % 1000000000));
    file = ::CreateFileW(staged.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    // Only a taken name is retried; any other failure stops the loop, and its error is reported
    // below.
    if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) return Error{last_os_error_text()};

  Status status = write_all(file, bytes);
  if (status.ok() && !::FlushFileBuffers(file)) status = Error{last_os_error_text()};
  ::CloseHandle(file);
  if (status.ok() && !::MoveFileExW(staged.c_str(), win32::wide(path).c_str(),
                                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    status = Error{last_os_error_text()};
  }
  if (!status.ok()) ::DeleteFileW(staged.c_str());
  return status;
}

}  // namespace common
