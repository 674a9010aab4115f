#include "api/scans/folder_listing.h"

#include <algorithm>
#include <filesystem>

#include "utf8.h"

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

std::string folder_name_text(const std::string& file_name) {
  return common::utf8::to_valid(file_name);
}

bool has_marker(const std::string& folder, std::string_view marker) {
  std::error_code error;
  return fs::exists(fs::path(folder) / marker, error) && !error;
}

void sort_by_bytes(std::vector<std::string>& names) {
  // std::string compares as unsigned bytes (char_traits<char> is memcmp-like).
  std::stable_sort(names.begin(), names.end());
}

}  // namespace korrin::scans
