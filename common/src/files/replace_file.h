#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "result.h"

namespace common {

// New content for a file, written to a new file beside it and flushed to the disk, but not yet in
// its place. A symbolic link stays a link: the content is staged for the link's final target, and
// a link to nothing fails. Move-only; what is never committed is deleted.
class StagedFile {
 public:
  // Fails with the system's error text.
  static Result<StagedFile> stage(const std::string& path, std::string_view bytes);

  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&& other) noexcept;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  ~StagedFile();

  // Renames the staged file over the target, keeping the target's permissions. Once only.
  Status commit();

  // The file that commit() replaces: the path itself, or the link's final target.
  const std::filesystem::path& target() const { return target_; }

 private:
  StagedFile(std::filesystem::path target, std::filesystem::path staged)
      : target_(std::move(target)), staged_(std::move(staged)) {}
  void discard();

  std::filesystem::path target_;
  std::filesystem::path staged_;  // empty once committed or discarded
};

// Replaces the whole content of the file at `path` (created when missing) with `bytes`, so that a
// failure at any point leaves the previous content whole. Fails with the system's error text.
Status replace_file(const std::string& path, std::string_view bytes);

struct FileContent {
  std::string path;
  std::string_view bytes;
};

struct ReplaceFailure {
  std::size_t index;  // of the file that could not be replaced
  std::string error;  // the system's error text
};

// A staged copy is named after its target, this mark and random letters or digits
// ("oriel-list.json.staged-oOY6c9"), so that one left behind by a replacement that never ended is
// told apart from the user's own files.
inline constexpr std::string_view kStagedMark = ".staged-";

// Whether the file name `name` is that of a copy staged for the file named `target`.
bool is_staged_copy(std::string_view name, std::string_view target);

// Removes from `folder` the staged copies of the files named `targets`: regular files whose names
// are staged names, nothing else. Call it only while no replacement of those files can run.
// Answers how many were removed; one that cannot be removed is left.
std::size_t remove_staged_copies(const std::string& folder,
                                 std::span<const std::string_view> targets);

// Replaces every file or none. Every new content is staged before any file is touched; when one
// cannot take its place, the files replaced before it get their previous content back (one that
// did not exist is removed again).
std::optional<ReplaceFailure> replace_files(std::span<const FileContent> files);

}  // namespace common
