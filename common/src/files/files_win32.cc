/*
 * Implements the files.h calls on Windows through the wide-character system calls, keeping an
 * output_file's HANDLE in its int field through the win32 conversions. Each file opened here
 * shares read, write and delete access, so other processes may use, remove or rename it while it
 * is open. Reads stream through a fixed buffer, and failures carry the text of the last system
 * error.
 */
#include <windows.h>

#include <algorithm>
#include <random>
#include <vector>

#include "files/files.h"
#include "text/os_error.h"
#include "text/windows_text_win32.h"

namespace common {
namespace {

// Passed to every CreateFileW here, so opening a file never locks other processes out of it.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

Error last_error() {
  return Error{last_os_error_text()};
}

}  // namespace

Result<output_file> output_file::open(const std::string& path, open_mode mode) {
  // Appending asks for append access alone, so every write lands at the end.
  const DWORD access = mode == open_mode::append ? FILE_APPEND_DATA : GENERIC_WRITE;
  // OPEN_ALWAYS keeps existing content for appending; CREATE_ALWAYS empties an existing file, as
  // O_TRUNC does on POSIX.
  const DWORD disposition = mode == open_mode::append ? OPEN_ALWAYS : CREATE_ALWAYS;
  HANDLE file = ::CreateFileW(win32::wide(path).c_str(), access, kShareAll, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return last_error();
  return output_file(win32::handle_to_int(file));
}

void output_file::close() {
  if (win32::is_handle(fd_)) ::CloseHandle(win32::int_to_handle(fd_));
  fd_ = -1;
}

Status output_file::write(std::string_view bytes) {
  while (!bytes.empty()) {
    // WriteFile takes a DWORD length, so a larger view goes out in pieces of at most 0x40000000
    // bytes, and whatever the call wrote is dropped from the front before the next round.
    const DWORD piece = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!::WriteFile(win32::int_to_handle(fd_), bytes.data(), piece, &written, nullptr)) {
      return last_error();
    }
    bytes.remove_prefix(written);
  }
  return Ok{};
}

Result<std::string> read_file(const std::string& path) {
  HANDLE file = ::CreateFileW(win32::wide(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return last_error();
  std::string bytes;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &n, nullptr)) {
      Error error = last_error();
      ::CloseHandle(file);
      return error;
    }
    // A synchronous ReadFile reports the end of the file as success with zero bytes read.
    if (n == 0) break;
    bytes.append(buffer.data(), n);
  }
  ::CloseHandle(file);
  return bytes;
}

Status copy_head(const std::string& from, std::uint64_t count, output_file& to) {
  HANDLE file = ::CreateFileW(win32::wide(from).c_str(), GENERIC_READ, kShareAll, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return last_error();
  std::vector<char> buffer(1 << 20);
  Status copied = Ok{};
  while (count > 0 && copied) {
    const DWORD want = static_cast<DWORD>(std::min<std::uint64_t>(count, buffer.size()));
    DWORD n = 0;
    if (!::ReadFile(file, buffer.data(), want, &n, nullptr)) {
      copied = last_error();
    } else if (n == 0) {
      break;
    } else {
      copied = to.write({buffer.data(), n});
      count -= n;
    }
  }
  ::CloseHandle(file);
  return copied;
}

Status remove_file_if_exists(const std::string& path) {
  if (!::DeleteFileW(win32::wide(path).c_str())) {
    const DWORD code = ::GetLastError();
    // A missing folder on the way, not only a missing file, counts as nothing to delete.
    if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) {
      return Error{os_error_text(static_cast<int>(code))};
    }
  }
  return Ok{};
}

Status move_file(const std::string& from, const std::string& to) {
  // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of copying.
  if (!::MoveFileExW(win32::wide(from).c_str(), win32::wide(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING)) {
    return last_error();
  }
  return Ok{};
}

Result<std::string> create_private_dir(const std::string& parent, const std::string& prefix) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  // Tries up to 100 names of six characters drawn from the 36 letters and digits; only a name
  // already taken leads to another try, any other failure ends the call, and 100 taken names end
  // it with the text of ERROR_ALREADY_EXISTS.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix;
    for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    std::string path = join_path(parent, name);
    // A new folder under the user's own folders inherits their access, which is the user's alone.
    if (::CreateDirectoryW(win32::wide(path).c_str(), nullptr)) return path;
    if (::GetLastError() != ERROR_ALREADY_EXISTS) return last_error();
  }
  return Error{os_error_text(ERROR_ALREADY_EXISTS)};
}

std::string join_path(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '\\' || folder.back() == '/') return folder + name;
  return folder + "\\" + name;
}

}  // namespace common
