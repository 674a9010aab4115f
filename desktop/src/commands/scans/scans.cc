/*
 * Lists themes, theme packages, repositories and server folders for the scan commands. Each path
 * is first expanded and trimmed. A path that fails to expand, or a folder that cannot be listed,
 * gives an empty list rather than an error. Themes and packages keep the listing's order, while
 * marked_folders keeps only the sub-folders that hold a marker and sorts them by bytes.
 */
#include <filesystem>
#include <optional>

#include "commands/bodies.h"
#include "commands/scans/folder_listing.h"
#include "text/expand_path.h"
#include "text/utf8_path.h"
#include "text/white_space.h"

namespace korrin::api {
namespace {

namespace fs = std::filesystem;

// The expansion of `path` with white space trimmed from both ends, or nothing when it fails.
std::optional<std::string> expanded_trimmed(std::string_view path) {
  auto expanded = common::expand_path(path);
  if (!expanded) return std::nullopt;
  return std::string(common::trim_white_space(*expanded));
}

std::optional<std::string> themes_folder() {
  // The themes folder lies one level above the expansion of $ORPATH.
  return expanded_trimmed("$ORPATH/../themes");
}

std::vector<std::string> as_texts(const std::vector<std::string>& file_names) {
  std::vector<std::string> names;
  names.reserve(file_names.size());
  for (const auto& file_name : file_names) names.push_back(scans::folder_name_text(file_name));
  return names;
}

std::vector<Package> as_packages(std::vector<std::string> names) {
  std::vector<Package> packages;
  packages.reserve(names.size());
  for (auto& name : names) packages.push_back({std::move(name)});
  return packages;
}

// The sub-folders of the expanded `path` that hold `marker`, sorted by bytes.
std::vector<Package> marked_folders(const std::string& path, std::string_view marker) {
  auto root = expanded_trimmed(path);
  if (!root) return {};
  std::vector<std::string> kept;
  for (const auto& file_name : scans::list_sub_folders(*root)) {
    if (scans::has_marker(
            common::path_text(common::utf8_path(*root) / common::utf8_path(file_name)), marker)) {
      kept.push_back(scans::folder_name_text(file_name));
    }
  }
  scans::sort_by_bytes(kept);
  return as_packages(std::move(kept));
}

}  // namespace

std::vector<std::string> get_themes() {
  auto themes = themes_folder();
  if (!themes) return {};
  return as_texts(scans::list_sub_folders(*themes));
}

std::vector<Package> get_packages(const std::string& theme) {
  auto themes = themes_folder();
  if (!themes) return {};
  fs::path theme_folder = common::utf8_path(*themes) / common::utf8_path(theme);
  std::error_code error;
  auto status = fs::status(theme_folder, error);
  // A theme that does not exist gives nothing. A theme without packages/local also gives nothing,
  // through the empty listing.
  if (error || !fs::exists(status)) return {};
  return as_packages(
      as_texts(scans::list_sub_folders(common::path_text(theme_folder / "packages/local"))));
}

std::vector<Package> get_repoes(const std::string& path) {
  return marked_folders(path, ".git");
}

std::vector<Package> get_server_list(const std::string& path) {
  return marked_folders(path, "go.json");
}

}  // namespace korrin::api
