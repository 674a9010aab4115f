/*
 * Makes, writes and reads the spill file on POSIX: a file with no name in the given folder,
 * reached at absolute offsets with pwrite and pread so no shared file position is kept, each loop
 * retrying after signals and short transfers until every byte is done.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "text/os_error.h"
#include "process/output/spill_file.h"

namespace common {
namespace {

Error os_failure() {
  return Error{last_os_error_text()};
}

// A file the system names and unlinks itself, where the file system offers it; otherwise a named
// file, unlinked at once.
int make_unnamed_file(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // The named fallback is taken only when O_TMPFILE is unsupported (EOPNOTSUPP, or EISDIR where
  // the kernel lacks the flag); any other failure returns -1 with errno kept for os_failure().
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR)) return fd;
  std::string name = folder + "/korrin-spill-XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  // Unlinking at once leaves the descriptor the only way to the file, so it vanishes when closed.
  if (fd >= 0) ::unlink(name.c_str());
  return fd;
}

}  // namespace

void SpillFile::close() {
  if (handle_ >= 0) ::close(handle_);
  handle_ = -1;
}

bool SpillFile::is_open() const {
  return handle_ >= 0;
}

Result<SpillFile> SpillFile::create(const std::string& folder) {
  int fd = make_unnamed_file(folder);
  if (fd < 0) return os_failure();
  SpillFile file;
  file.handle_ = fd;
  return file;
}

Status SpillFile::write_at(std::uint64_t offset, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::pwrite(handle_, data, size, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return os_failure();
    }
    data += n;
    offset += static_cast<std::uint64_t>(n);
    size -= static_cast<std::size_t>(n);
  }
  return Ok{};
}

Status SpillFile::read_at(std::uint64_t offset, char* buffer, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::pread(handle_, buffer, size, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return os_failure();
    }
    if (n == 0) return Error{"the spill file ended early"};
    buffer += n;
    offset += static_cast<std::uint64_t>(n);
    size -= static_cast<std::size_t>(n);
  }
  return Ok{};
}

}  // namespace common
