/*
 * Reads a regular file on Windows within a size limit. It opens the file sharing read, write and
 * delete, and refuses anything that is not a disk file. GetFileSizeEx gives the expected size to
 * read_at_most, whose reads go through ReadFile. The handle wrapper closes the handle on every
 * return.
 */
#include <windows.h>

#include <algorithm>

#include "text/os_error.h"
#include "files/regular_file.h"
#include "text/windows_text_win32.h"

namespace common {
namespace {

// Owns one handle and closes it when destroyed, unless it is INVALID_HANDLE_VALUE.
class handle {
 public:
  explicit handle(HANDLE value) : value_(value) {}
  handle(const handle&) = delete;
  handle& operator=(const handle&) = delete;
  ~handle() {
    if (value_ != INVALID_HANDLE_VALUE) ::CloseHandle(value_);
  }
  HANDLE get() const { return value_; }

 private:
  HANDLE value_;
};

}  // namespace

Result<std::string> read_regular_file(const std::string& path, std::size_t max_bytes) {
  // Sharing everything keeps this open from failing when another program already has the file open
  // for writing or deletion.
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const handle file(::CreateFileW(win32::wide(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) return Error{last_os_error_text()};
  // Devices (NUL, CON) and pipes are not disk files.
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) return Error{not_regular_file_text()};
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.get(), &size)) return Error{last_os_error_text()};
  return read_at_most(static_cast<std::size_t>(size.QuadPart), max_bytes,
                      [&](char* buffer, std::size_t room) -> Result<std::size_t> {
                        DWORD n = 0;
                        // ReadFile takes a 32-bit count, so each call asks for at most 1 GiB, and
                        // the loop in read_at_most makes further calls for the rest.
                        const DWORD want =
                            static_cast<DWORD>(std::min<std::size_t>(room, 1u << 30));
                        if (!::ReadFile(file.get(), buffer, want, &n, nullptr)) {
                          return Error{last_os_error_text()};
                        }
                        return static_cast<std::size_t>(n);
                      });
}

}  // namespace common
