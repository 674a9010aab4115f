#include <windows.h>

#include "text/os_error.h"
#include "process/output/spill_file.h"
#include "text/windows_text_win32.h"

namespace common {
namespace {

using win32::int_to_handle;
using win32::is_handle;

Error os_failure() {
  return Error{last_os_error_text()};
}

// The largest piece one call of ReadFile or WriteFile takes.
constexpr std::size_t kMostAtOnce = 0x40000000;

}  // namespace

void SpillFile::close() {
  if (is_handle(handle_)) ::CloseHandle(int_to_handle(handle_));
  handle_ = -1;
}

bool SpillFile::is_open() const {
  return is_handle(handle_);
}

// Windows has no unnamed files: the file gets a unique name and is deleted when its last handle
// closes, and it is opened so that nobody else can open it meanwhile.
Result<SpillFile> SpillFile::create(const std::string& folder) {
  wchar_t name[MAX_PATH];
  if (::GetTempFileNameW(win32::wide(folder).c_str(), L"krn", 0, name) == 0) return os_failure();
  HANDLE handle = ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    Error failure = os_failure();
    ::DeleteFileW(name);
    return failure;
  }
  SpillFile file;
  file.handle_ = win32::handle_to_int(handle);
  return file;
}

namespace {

// Where a read or write of a synchronous handle starts.
OVERLAPPED at(std::uint64_t offset) {
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(offset);
  where.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return where;
}

DWORD at_most_once(std::size_t size) {
  return static_cast<DWORD>(size < kMostAtOnce ? size : kMostAtOnce);
}

}  // namespace

Status SpillFile::write_at(std::uint64_t offset, const char* data, std::size_t size) {
  while (size > 0) {
    DWORD n = 0;
    OVERLAPPED where = at(offset);
    if (!::WriteFile(int_to_handle(handle_), data, at_most_once(size), &n, &where)) {
      return os_failure();
    }
    data += n;
    offset += n;
    size -= n;
  }
  return Ok{};
}

Status SpillFile::read_at(std::uint64_t offset, char* buffer, std::size_t size) {
  while (size > 0) {
    DWORD n = 0;
    OVERLAPPED where = at(offset);
    if (!::ReadFile(int_to_handle(handle_), buffer, at_most_once(size), &n, &where)) {
      return ::GetLastError() == ERROR_HANDLE_EOF ? Error{"the spill file ended early"}
                                                  : os_failure();
    }
    if (n == 0) return Error{"the spill file ended early"};
    buffer += n;
    offset += n;
    size -= n;
  }
  return Ok{};
}

}  // namespace common
