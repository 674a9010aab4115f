#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

// Where the entries of an archive land inside the target folder: names are checked before anything
// is written, and a single top-level folder is dropped from every path.
namespace korrin::creator {

// An entry name reduced to '/'-separated segments without empty or "." segments; a name that would
// lead outside the target (a ".." segment, an absolute path, a drive letter, a backslash) fails.
// The result may be empty: the entry is the target itself.
common::Result<std::string> contained_entry_path(std::string_view name);

struct ArchiveEntryPath {
  std::string path;  // as contained_entry_path() gives it
  bool is_folder = false;
};

// The archive's single top-level folder, when every entry but "__MACOSX/…", ".DS_Store" and
// "Thumbs.db" lies inside the same top-level folder.
std::optional<std::string> single_top_folder(const std::vector<ArchiveEntryPath>& entries);

// The path inside the target for one entry; nothing when the entry is left out (the top folder
// itself and, once the top folder is dropped, the entries that did not count for it).
std::optional<std::string> target_path(const std::string& entry_path,
                                       const std::optional<std::string>& top_folder);

}  // namespace korrin::creator
