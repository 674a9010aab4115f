/*
 * Writes files under one opened root folder without following any symbolic link.
 * ContainedFolder::create opens the root, and open_folder walks a relative path one component at a
 * time with openat, from the root or from the one cached folder. create_file opens its file in the
 * folder reached this way. ContainedFile then owns that descriptor, writes all of its bytes and
 * closes it once.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "files/contained_folder.h"
#include "text/os_error.h"

namespace common {
namespace {

// O_NOFOLLOW makes an open fail on a link, and O_DIRECTORY makes it fail on anything but a folder.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

Error last_error() {
  return Error{last_os_error_text()};
}

// Opens the folder `name` below `parent`, creating it when missing; never follows a link.
int open_or_make_folder(int parent, const std::string& name) {
  int fd = ::openat(parent, name.c_str(), kFolderFlags);
  if (fd >= 0 || errno != ENOENT) return fd;
  // EEXIST is accepted, so a folder made by someone else between the two calls is still opened; a
  // link made there is refused by the second openat.
  if (::mkdirat(parent, name.c_str(), 0777) != 0 && errno != EEXIST) return -1;
  return ::openat(parent, name.c_str(), kFolderFlags);
}

}  // namespace

ContainedFile::ContainedFile(ContainedFile&& other) noexcept : fd_(other.fd_) {
  other.fd_ = -1;
}

ContainedFile& ContainedFile::operator=(ContainedFile&& other) noexcept {
  if (this != &other) {
    (void)close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

ContainedFile::~ContainedFile() {
  (void)close();
}

Status ContainedFile::write(const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fd_, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return last_error();
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return Ok{};
}

Status ContainedFile::close() {
  if (fd_ < 0) return Ok{};
  int result = ::close(fd_);
  fd_ = -1;
  // The descriptor is dropped even on failure, so it is closed only once; EINTR counts as success.
  if (result != 0 && errno != EINTR) return last_error();
  return Ok{};
}

ContainedFolder::ContainedFolder(ContainedFolder&& other) noexcept
    : root_(other.root_),
      cached_path_(std::move(other.cached_path_)),
      cached_fd_(other.cached_fd_) {
  other.root_ = -1;
  other.cached_fd_ = -1;
}

ContainedFolder& ContainedFolder::operator=(ContainedFolder&& other) noexcept {
  if (this != &other) {
    drop_cache();
    if (root_ >= 0) ::close(root_);
    root_ = other.root_;
    cached_path_ = std::move(other.cached_path_);
    cached_fd_ = other.cached_fd_;
    other.root_ = -1;
    other.cached_fd_ = -1;
  }
  return *this;
}

ContainedFolder::~ContainedFolder() {
  drop_cache();
  if (root_ >= 0) ::close(root_);
}

Result<ContainedFolder> ContainedFolder::create(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error) return Error{os_error_text(error.value())};
  int fd = ::open(path.c_str(), kFolderFlags);
  if (fd < 0) return last_error();
  return ContainedFolder(fd);
}

void ContainedFolder::drop_cache() {
  if (cached_fd_ >= 0) ::close(cached_fd_);
  cached_fd_ = -1;
  cached_path_.clear();
}

Result<int> ContainedFolder::open_folder(std::string_view relative) {
  if (relative.empty()) return root_;
  // Example: after writing a/b/x, creating a/b/y asks for "a/b" again and costs no openat.
  if (cached_fd_ >= 0 && relative == cached_path_) return cached_fd_;
  // Start from the deepest cached ancestor, so sibling files cost one openat each.
  int parent = root_;
  std::size_t start = 0;
  // The '/' check keeps "a/bc" from counting as a folder below a cached "a/b".
  if (cached_fd_ >= 0 && relative.size() > cached_path_.size() &&
      relative.substr(0, cached_path_.size()) == cached_path_ &&
      relative[cached_path_.size()] == '/') {
    parent = cached_fd_;
    start = cached_path_.size() + 1;
  }
  int current = -1;
  // Example: with "a/b" cached and relative "a/b/c/d", start is 4; "c" is opened from the cached
  // folder, then "d" from "c", and "c" is then closed.
  while (start <= relative.size()) {
    std::size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    int next = open_or_make_folder(parent, std::string(relative.substr(start, end - start)));
    // Saved first, because the close() below can change errno.
    int saved_errno = errno;
    if (current >= 0 && current != cached_fd_) ::close(current);
    if (next < 0) return Error{os_error_text(saved_errno)};
    current = next;
    parent = next;
    start = end + 1;
  }
  // Only the deepest folder is kept; the old cached one is closed here, once the walk no longer
  // needs it as a parent.
  drop_cache();
  cached_fd_ = current;
  cached_path_ = std::string(relative);
  return cached_fd_;
}

Status ContainedFolder::make_folders(std::string_view relative) {
  auto folder = open_folder(relative);
  if (!folder) return Error{folder.error()};
  return Ok{};
}

Result<ContainedFile> ContainedFolder::create_file(std::string_view relative, bool executable) {
  std::size_t slash = relative.rfind('/');
  std::string_view parent_path = slash == std::string_view::npos ? "" : relative.substr(0, slash);
  std::string name(slash == std::string_view::npos ? relative : relative.substr(slash + 1));
  auto parent = open_folder(parent_path);
  if (!parent) return Error{parent.error()};
  // O_NOFOLLOW refuses a link at the file's own name; the file mask reduces the mode, so 0777
  // gives only the execute bits the mask allows.
  int fd = ::openat(*parent, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                    executable ? 0777 : 0666);
  if (fd < 0) return last_error();
  return ContainedFile(fd);
}

}  // namespace common
