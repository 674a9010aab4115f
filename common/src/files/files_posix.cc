/*
 * Implements the files.h calls on POSIX with raw descriptors. Each descriptor is opened
 * close-on-exec, and each read or write loop retries when a signal interrupts it. Each failure
 * becomes the text of errno, taken before the descriptor is closed. read_file and copy_head stream
 * through a fixed buffer; copy_head writes through an output_file, so its failure may come from
 * either the reading or the writing side.
 */
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "files/files.h"
#include "text/os_error.h"

namespace common {

Result<output_file> output_file::open(const std::string& path, open_mode mode) {
  // O_APPEND puts each write at the file's current end, even after another process has written
  // there meanwhile; the 0666 mode is narrowed by the process umask.
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == open_mode::append ? O_APPEND : O_TRUNC);
  int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) return Error{last_os_error_text()};
  return output_file(fd);
}

void output_file::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

Status output_file::write(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error{last_os_error_text()};
    }
    // A short write leaves the rest in `bytes` for the next round: 10 bytes written of 25 leave
    // 15.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return Ok{};
}

Result<std::string> read_file(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Error{last_os_error_text()};
  std::string bytes;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      Error error{last_os_error_text()};
      ::close(fd);
      return error;
    }
    if (n == 0) break;
    bytes.append(buffer.data(), static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

Status copy_head(const std::string& from, std::uint64_t count, output_file& to) {
  int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Error{last_os_error_text()};
  std::vector<char> buffer(1 << 20);
  Status copied = Ok{};
  while (count > 0 && copied) {
    // Never reads past `count`: with count 1500000 the first read asks for 1048576 bytes, the
    // second for 451424.
    const std::size_t want = std::min<std::uint64_t>(count, buffer.size());
    ssize_t n = ::read(fd, buffer.data(), want);
    if (n < 0) {
      if (errno == EINTR) continue;
      copied = Error{last_os_error_text()};
    } else if (n == 0) {
      break;
    } else {
      copied = to.write({buffer.data(), static_cast<std::size_t>(n)});
      count -= static_cast<std::uint64_t>(n);
    }
  }
  ::close(fd);
  return copied;
}

Status remove_file_if_exists(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return Error{last_os_error_text()};
  return Ok{};
}

Status move_file(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) return Error{last_os_error_text()};
  return Ok{};
}

Result<std::string> create_private_dir(const std::string& parent, const std::string& prefix) {
  std::string pattern = join_path(parent, prefix + "XXXXXX");
  // mkdtemp replaces the six X in place and creates the folder with mode 0700, so `pattern` itself
  // becomes the answer.
  if (::mkdtemp(pattern.data()) == nullptr) return Error{last_os_error_text()};
  return pattern;
}

std::string join_path(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace common
