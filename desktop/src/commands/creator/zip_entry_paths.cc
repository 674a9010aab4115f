/*
 * Turns ZIP entry names into paths inside the target. contained_entry_path rejects names that
 * escape the target and normalises the rest. single_top_folder looks over all normalised paths for
 * one shared top folder, ignoring archiver litter. target_path then strips that folder from each
 * path, or skips the entry.
 */
#include "commands/creator/zip_entry_paths.h"

#include <fmt/format.h>

namespace korrin::creator {
namespace {

bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string_view first_segment(std::string_view path) {
  return path.substr(0, path.find('/'));
}

// Entries that archivers add beside the real content and that do not decide the top folder.
bool is_archiver_litter(std::string_view path) {
  // Only ".DS_Store" or "Thumbs.db" at the top level count as litter; anything under "__MACOSX"
  // counts at any depth.
  return first_segment(path) == "__MACOSX" || path == ".DS_Store" || path == "Thumbs.db";
}

}  // namespace

common::Result<std::string> contained_entry_path(std::string_view name) {
  auto outside = [&] {
    return common::Error{
        fmt::format("invalid Zip archive: entry \"{}\" leads outside the target", name)};
  };
  if (name.empty()) return common::Error{"invalid Zip archive: entry without a name"};
  // A leading '/' or any backslash is refused outright, so a Windows separator can never hide a
  // ".." segment.
  if (name.front() == '/' || name.find('\\') != std::string_view::npos) return outside();
  if (name.size() >= 2 && is_ascii_letter(name[0]) && name[1] == ':') return outside();
  std::string path;
  std::size_t start = 0;
  // The loop uses <= so that the text after the last '/' is handled too, even when it is empty.
  // For example, "a/./b//c/" gives "a/b/c", and "./" gives "", the target itself.
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view segment = name.substr(start, end - start);
    // A ".." segment fails the whole name, even one that would stay inside, such as "a/../b".
    if (segment == "..") return outside();
    if (!segment.empty() && segment != ".") {
      if (!path.empty()) path += '/';
      path += segment;
    }
    start = end + 1;
  }
  return path;
}

std::optional<std::string> single_top_folder(const std::vector<ArchiveEntryPath>& entries) {
  std::optional<std::string> top;
  for (const auto& entry : entries) {
    // Empty paths, such as the target itself, and litter do not decide the top folder.
    if (entry.path.empty() || is_archiver_litter(entry.path)) continue;
    std::string_view first = first_segment(entry.path);
    bool inside = first.size() < entry.path.size();
    // A file at the top level means there is no single top folder. A folder entry such as "ext"
    // still counts as that top folder.
    if (!inside && !entry.is_folder) return std::nullopt;
    if (!top) {
      top = std::string(first);
    } else if (*top != first) {
      return std::nullopt;
    }
  }
  return top;
}

std::optional<std::string> target_path(const std::string& entry_path,
                                       const std::optional<std::string>& top_folder) {
  if (entry_path.empty()) return std::nullopt;
  if (!top_folder) return entry_path;
  // With top "ext", the path "ext" itself is too short and is skipped. "extra/a" fails the '/'
  // check and is skipped, and "ext/a.js" becomes "a.js".
  if (entry_path.size() <= top_folder->size() + 1 ||
      entry_path.compare(0, top_folder->size(), *top_folder) != 0 ||
      entry_path[top_folder->size()] != '/') {
    return std::nullopt;
  }
  return entry_path.substr(top_folder->size() + 1);
}

}  // namespace korrin::creator
