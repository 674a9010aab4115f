#include <filesystem>

#include "commands/scans/folder_listing.h"

namespace korrin::scans {

namespace fs = std::filesystem;

std::vector<std::string> list_sub_folders(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  fs::directory_iterator entry(fs::path(folder), error);
  // A failing step ends the listing: the iterator cannot go on past it.
  for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
    std::error_code status_error;
    auto status = entry->symlink_status(status_error);
    if (status_error || !fs::is_directory(status)) continue;
    names.push_back(entry->path().filename().native());
  }
  return names;
}

}  // namespace korrin::scans
