/*
 * Counts free space through statvfs as the blocks available to unprivileged users times the
 * fragment size.
 */
#include <sys/statvfs.h>

#include <cerrno>
#include <filesystem>
#include <utility>

#include "files/free_space.h"
#include "text/os_error.h"

namespace common {

Result<std::uint64_t> free_space(const std::string& path) {
  std::filesystem::path existing(path.empty() ? "." : path);
  for (;;) {
    struct statvfs info {};
    if (::statvfs(existing.c_str(), &info) == 0) {
      return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
    }
    if (errno != ENOENT) return Error{last_os_error_text()};
    // Climbs one parent per missing path: a missing /a/b/c tries /a/b, then /a. A relative name
    // with no parent falls back to the current folder, and reaching a path that is its own parent
    // ends the climb with the last error.
    std::filesystem::path parent = existing.parent_path();
    if (parent.empty()) parent = ".";
    if (parent == existing) return Error{last_os_error_text()};
    existing = std::move(parent);
  }
}

Result<FileSystemSpace> file_system_space(const std::string& path) {
  struct statvfs info {};
  if (::statvfs(path.c_str(), &info) != 0) return Error{last_os_error_text()};
  return FileSystemSpace{static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize,
                         static_cast<std::uint64_t>(info.f_blocks) * info.f_frsize};
}

}  // namespace common
