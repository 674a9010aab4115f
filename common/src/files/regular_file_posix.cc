/*
 * Reads a regular file on POSIX within a size limit. It opens the file without blocking and
 * without making it a controlling terminal. It refuses a folder with the system's EISDIR text and
 * any other non-regular file with its own text. Then it hands the fstat size and a read that
 * retries after signals to read_at_most. The descriptor wrapper closes the file on every return.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "text/os_error.h"
#include "files/regular_file.h"

namespace common {
namespace {

// Owns one descriptor and closes it when destroyed, unless it is negative; copying is deleted so
// that no descriptor is closed twice.
class descriptor {
 public:
  explicit descriptor(int fd) : fd_(fd) {}
  descriptor(const descriptor&) = delete;
  descriptor& operator=(const descriptor&) = delete;
  ~descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

Result<std::string> read_regular_file(const std::string& path, std::size_t max_bytes) {
  // Without O_NONBLOCK, opening a pipe would wait for a writer that may never come.
  const descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.get() < 0) return Error{last_os_error_text()};
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return Error{last_os_error_text()};
  if (S_ISDIR(info.st_mode)) return Error{os_error_text(EISDIR)};
  if (!S_ISREG(info.st_mode)) return Error{not_regular_file_text()};
  return read_at_most(static_cast<std::size_t>(info.st_size), max_bytes,
                      [&](char* buffer, std::size_t room) -> Result<std::size_t> {
                        for (;;) {
                          const ssize_t n = ::read(file.get(), buffer, room);
                          if (n >= 0) return static_cast<std::size_t>(n);
                          // A read interrupted by a signal is retried; any other error ends the
                          // whole read with its text.
                          if (errno != EINTR) return Error{last_os_error_text()};
                        }
                      });
}

}  // namespace common
