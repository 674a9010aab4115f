/*
 * Helpers for the scan commands that do not depend on the platform: file names made into valid
 * UTF-8 text, a test for a marker entry, and a bytewise sort.
 */
#include "commands/scans/folder_listing.h"

#include <algorithm>
#include <filesystem>

#include "text/utf8.h"
#include "text/utf8_path.h"

namespace korrin::scans {

namespace fs = std::filesystem;

std::string folder_name_text(const std::string& file_name) {
  return common::utf8::to_valid(file_name);
}

bool has_marker(const std::string& folder, std::string_view marker) {
  std::error_code error;
  // Any error, including one from a denied permission, counts as no marker.
  return fs::exists(common::utf8_path(folder) / marker, error) && !error;
}

void sort_by_bytes(std::vector<std::string>& names) {
  // std::string compares as unsigned bytes (char_traits<char> is memcmp-like).
  std::stable_sort(names.begin(), names.end());
}

}  // namespace korrin::scans
