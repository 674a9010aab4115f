/*
 * Lists the sub-folders of a folder on POSIX with readdir and skips "." and "..". It trusts the
 * entry type the listing gives, and only when that type is unknown asks fstatat, without following
 * links. Each name is made valid UTF-8.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "files/sub_folders.h"
#include "text/utf8.h"

namespace common {

std::vector<std::string> list_sub_folders(const std::string& folder) {
  std::vector<std::string> names;
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return names;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // DT_LNK and every type other than DT_DIR count as not a folder, so a link is never listed
    // even when it points to a folder.
    bool is_folder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN) {
      // A symbolic link is never a folder here, wherever it points.
      struct stat info {};
      is_folder = ::fstatat(::dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                  S_ISDIR(info.st_mode);
    }
    if (is_folder) names.push_back(utf8::to_valid(name));
  }
  ::closedir(listing);
  return names;
}

}  // namespace common
