#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "text/os_error.h"
#include "files/replace_file.h"

namespace common {
namespace {

Status write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error{last_os_error_text()};
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return Ok{};
}

// Writes, flushes and closes the staged file; closes it in every case.
Status finish_staged_file(int fd, const std::string& path, std::string_view bytes) {
  // Keep the permissions of the file being replaced; a new file gets the usual rw-r--r--.
  struct stat existing {};
  const mode_t mode = ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
  Status status = Ok{};
  if (::fchmod(fd, mode) != 0) {
    status = Error{last_os_error_text()};
  } else if (auto written = write_all(fd, bytes); !written) {
    status = written;
  } else if (::fsync(fd) != 0) {
    status = Error{last_os_error_text()};
  }
  if (::close(fd) != 0 && status.ok()) status = Error{last_os_error_text()};
  return status;
}

// The file that is replaced: a symbolic link's target, so that the link stays a link (and a
// dangling link fails); any other path itself.
Result<std::string> replaced_file(const std::string& path) {
  struct stat entry {};
  if (::lstat(path.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) return path;
  char* target = ::realpath(path.c_str(), nullptr);
  if (target == nullptr) return Error{last_os_error_text()};
  std::string resolved(target);
  ::free(target);
  return resolved;
}

}  // namespace

Result<StagedFile> StagedFile::stage(const std::string& link_or_path, std::string_view bytes) {
  const auto target = replaced_file(link_or_path);
  if (!target) return Error{target.error()};
  const std::string& path = *target;
  // The staged file sits beside the target so that the rename never crosses volumes.
  std::string staged_name = path + std::string(kStagedMark) + "XXXXXX";
  std::vector<char> name(staged_name.begin(), staged_name.end());
  name.push_back('\0');
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return Error{last_os_error_text()};
  staged_name.assign(name.data());

  if (auto finished = finish_staged_file(fd, path, bytes); !finished) {
    ::unlink(staged_name.c_str());
    return Error{finished.error()};
  }
  return StagedFile(path, staged_name);
}

Status StagedFile::commit() {
  if (::rename(staged_.c_str(), target_.c_str()) != 0) return Error{last_os_error_text()};
  staged_.clear();
  return Ok{};
}

}  // namespace common
