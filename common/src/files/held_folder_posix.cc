#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "files/files.h"
#include "files/held_folder.h"

namespace common {
namespace {

constexpr std::size_t kSuffixLength = 6;  // as create_private_dir makes them

// Opens the folder at `path` and takes its lock without waiting. The lock is an flock on the
// folder itself: it belongs to the open folder and goes when the process ends. Answers the
// descriptor, or -1 when the folder is held by someone else, has gone, or is no longer the folder
// that stands at `path` (one who held it meanwhile has removed it).
int hold(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat held {
  }, named{};
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 ||
      ::lstat(path.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
      held.st_ino != named.st_ino) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool is_made_name(std::string_view name, std::string_view prefix) {
  return name.size() == prefix.size() + kSuffixLength && name.starts_with(prefix);
}

}  // namespace

Result<HeldFolder> HeldFolder::create(const std::string& parent, const std::string& prefix) {
  // A process that starts at the same moment may take a new folder for an ended one between its
  // making and its lock; that folder is then left to it, and another one made.
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto made = create_private_dir(parent, prefix);
    if (!made) return made.failure();
    if (const int fd = hold(*made); fd >= 0) return HeldFolder(std::move(*made), fd);
  }
  return Error{"Could not hold a new folder in " + parent};
}

void HeldFolder::let_go() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
  handle_ = -1;
}

void remove_ended_folders(const std::string& parent, const std::string& prefix) {
  DIR* folder = ::opendir(parent.c_str());
  if (folder == nullptr) return;
  const uid_t me = ::geteuid();
  while (const dirent* entry = ::readdir(folder)) {
    if (!is_made_name(entry->d_name, prefix)) continue;
    const std::string path = join_path(parent, entry->d_name);
    struct stat found {};
    if (::lstat(path.c_str(), &found) != 0 || !S_ISDIR(found.st_mode) || found.st_uid != me) {
      continue;
    }
    const int fd = hold(path);
    if (fd < 0) continue;
    // Held while it goes, so that no one takes it for a folder of their own meanwhile.
    remove_folder(path);
    ::close(fd);
  }
  ::closedir(folder);
}

}  // namespace common
