/*
 * Moves a file over another on POSIX when a plain rename cannot. rename_replacing tries
 * std::rename and answers 0 or the errno. crosses_file_systems tells whether that errno means the
 * two paths lie on different file systems. copy_beside then copies the source into a new, uniquely
 * named file next to the destination, gives it the source's permission bits and fsyncs it before
 * returning its name. On any failure it unlinks the partial copy and closes the descriptors it
 * opened.
 */
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "files/move_over.h"
#include "text/os_error.h"

namespace common::move_over_parts {
namespace {

// A write may take fewer bytes than asked, so this loops until every byte is written, and retries
// a call that a signal interrupted.
Status write_all(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error{last_os_error_text()};
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return Ok{};
}

// Copies `in` to `out` a piece at a time, gives `out` the mode of `in`, and flushes it.
Status copy_into(int in, int out) {
  struct stat source {};
  if (::fstat(in, &source) != 0) return Error{last_os_error_text()};
  // Only the permission bits (07777) are copied; the file-type bits of st_mode are masked off.
  if (::fchmod(out, source.st_mode & 07777) != 0) return Error{last_os_error_text()};
  std::vector<char> buffer(1 << 20);
  for (;;) {
    const ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error{last_os_error_text()};
    }
    if (n == 0) break;
    if (auto written = write_all(out, buffer.data(), static_cast<std::size_t>(n)); !written) {
      return written;
    }
  }
  // The copy is flushed to disk before its name is handed back, so whatever later renames it moves
  // bytes that are already stored.
  if (::fsync(out) != 0) return Error{last_os_error_text()};
  return Ok{};
}

}  // namespace

int rename_replacing(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

bool crosses_file_systems(int error_code) {
  return error_code == EXDEV;
}

Result<std::string> copy_beside(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Error{last_os_error_text()};
  std::vector<char> name(to.begin(), to.end());
  // mkostemp needs the name to end in six X characters, which it replaces in place with a unique
  // suffix, so "dir/b.txt" is first made "dir/b.txt.XXXXXX".
  for (char c : std::string_view(".XXXXXX")) name.push_back(c);
  name.push_back('\0');
  const int out = ::mkostemp(name.data(), O_CLOEXEC);
  if (out < 0) {
    Error failure{last_os_error_text()};
    ::close(in);
    return failure;
  }
  const std::string copy(name.data());
  Status copied = copy_into(in, out);
  ::close(in);
  // A failing close can report a deferred write error, so it counts as the failure unless an
  // earlier step already failed, whose text is kept.
  if (::close(out) != 0 && copied.ok()) copied = Error{last_os_error_text()};
  if (!copied) {
    ::unlink(copy.c_str());
    return copied.failure();
  }
  return copy;
}

}  // namespace common::move_over_parts
