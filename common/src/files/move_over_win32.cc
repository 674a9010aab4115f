/*
 * Moves a file over another on Windows. rename_replacing calls MoveFileExW, which replaces the
 * destination and waits for the move to reach the disk, and answers 0 or the GetLastError code.
 * crosses_file_systems recognises the other-volume code. copy_beside then copies the source to a
 * new, randomly named file beside the destination, flushes it and returns its name; if the flush
 * fails it deletes the copy.
 */
#include <windows.h>

#include <random>

#include "files/move_over.h"
#include "text/os_error.h"
#include "text/windows_text_win32.h"

namespace common::move_over_parts {

int rename_replacing(const std::string& from, const std::string& to) {
  // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of copying in place.
  if (::MoveFileExW(win32::wide(from).c_str(), win32::wide(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return 0;
  }
  return static_cast<int>(::GetLastError());
}

bool crosses_file_systems(int error_code) {
  return error_code == ERROR_NOT_SAME_DEVICE;
}

Result<std::string> copy_beside(const std::string& from, const std::string& to) {
  const std::wstring source = win32::wide(from);
  std::random_device seed;
  std::mt19937_64 random(seed());
  std::wstring copy;
  bool copied = false;
  // Up to 100 random names are tried. CopyFileW with TRUE refuses to overwrite, so only a name
  // that is already taken leads to another attempt; any other error stops at once.
  for (int attempt = 0; attempt < 100 && !copied; ++attempt) {
    copy = win32::wide(to) + L"." + std::to_wstring(random() % 1000000000);
    copied = ::CopyFileW(source.c_str(), copy.c_str(), TRUE);
    if (!copied && ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (!copied) return Error{last_os_error_text()};
  HANDLE file = ::CreateFileW(copy.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  // The copy is reopened for writing only to flush it to disk. A failure to open counts as a
  // failed flush, and the error text is taken before CloseHandle can change the last error.
  bool flushed = file != INVALID_HANDLE_VALUE && ::FlushFileBuffers(file);
  const std::string error = flushed ? std::string() : last_os_error_text();
  if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
  if (!flushed) {
    ::DeleteFileW(copy.c_str());
    return Error{error};
  }
  return win32::narrow(copy);
}

}  // namespace common::move_over_parts
