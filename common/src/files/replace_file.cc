/*
 * Replaces files through staged copies in code shared by every platform. StagedFile's move and
 * cleanup make sure each staged file has at most one owner that deletes it. replace_file stages
 * one file and commits it. replace_files first stages every new content, then stages the current
 * content of each target but the last, then commits in order. If a commit fails, it puts the
 * earlier targets back. is_staged_copy and remove_staged_copies find leftover staged copies by
 * their names.
 */
#include "files/replace_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "files/files.h"
#include "text/os_error.h"
#include "text/utf8_path.h"

namespace common {
namespace {

bool is_letter_or_digit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// What the target holds now, staged beside it, so that it can be put back; nothing when there is
// no file to put back.
Result<std::optional<StagedFile>> stage_previous(const std::filesystem::path& target) {
  std::error_code error;
  // A failed existence check is reported as an error and not taken as a missing file, since the
  // target might still exist.
  if (!std::filesystem::exists(target, error)) {
    if (error) return Error{os_error_text(error.value())};
    return std::optional<StagedFile>();
  }
  // The previous content is read whole into memory and staged like any new content, so putting it
  // back is itself a staged rename.
  auto bytes = read_file(path_text(target));
  if (!bytes) return Error{bytes.error()};
  auto staged = StagedFile::stage(path_text(target), *bytes);
  if (!staged) return Error{staged.error()};
  return std::optional<StagedFile>(std::move(*staged));
}

// Gives a replaced file its previous content back, or removes the file it did not have before.
Status put_back(const std::filesystem::path& target, std::optional<StagedFile>& previous) {
  if (previous) return previous->commit();
  std::error_code error;
  std::filesystem::remove(target, error);
  if (error) return Error{os_error_text(error.value())};
  return Ok{};
}

}  // namespace

StagedFile::StagedFile(StagedFile&& other) noexcept
    : target_(std::move(other.target_)), staged_(std::exchange(other.staged_, {})) {}

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
  if (this != &other) {
    // Deletes this object's own uncommitted staged file before taking over the other's.
    discard();
    target_ = std::move(other.target_);
    staged_ = std::exchange(other.staged_, {});
  }
  return *this;
}

StagedFile::~StagedFile() {
  discard();
}

void StagedFile::discard() {
  if (staged_.empty()) return;
  std::error_code ignored;
  // Errors are ignored here because discard also runs in the destructor; a copy left behind has
  // the staged name that remove_staged_copies looks for.
  std::filesystem::remove(staged_, ignored);
  staged_.clear();
}

bool is_staged_copy(std::string_view name, std::string_view target) {
  if (!name.starts_with(target)) return false;
  name.remove_prefix(target.size());
  if (!name.starts_with(kStagedMark)) return false;
  name.remove_prefix(kStagedMark.size());
  // The suffix must be 1 to 16 letters or digits. For target "list.json",
  // "list.json.staged-a1B2c3" matches, but "list.json.staged-" and "list.json.staged-a.b" do not.
  return !name.empty() && name.size() <= 16 &&
         std::all_of(name.begin(), name.end(), is_letter_or_digit);
}

std::size_t remove_staged_copies(const std::string& folder,
                                 std::span<const std::string_view> targets) {
  std::size_t removed = 0;
  std::error_code error;
  std::filesystem::directory_iterator entries(utf8_path(folder), error);
  // A folder that cannot be opened, or a failure to advance, ends the scan and answers the count
  // so far.
  for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    const std::string name = path_text(entries->path().filename());
    const bool staged = std::any_of(targets.begin(), targets.end(), [&](std::string_view target) {
      return is_staged_copy(name, target);
    });
    std::error_code ignored;
    // is_regular_file follows links, so the separate is_symlink test keeps a link to a regular
    // file from being removed.
    if (!staged || !entries->is_regular_file(ignored) || entries->is_symlink(ignored)) continue;
    if (std::filesystem::remove(entries->path(), ignored)) ++removed;
  }
  return removed;
}

Status replace_file(const std::string& path, std::string_view bytes) {
  auto staged = StagedFile::stage(path, bytes);
  if (!staged) return Error{staged.error()};
  return staged->commit();
}

std::optional<ReplaceFailure> replace_files(std::span<const FileContent> files) {
  std::vector<StagedFile> staged;
  for (std::size_t i = 0; i < files.size(); ++i) {
    auto file = StagedFile::stage(files[i].path, files[i].bytes);
    // A staging failure touches no target; the copies staged so far are deleted by their
    // destructors.
    if (!file) return ReplaceFailure{i, file.error()};
    staged.push_back(std::move(*file));
  }
  // The last file needs no way back: nothing is replaced after it.
  std::vector<std::optional<StagedFile>> previous;
  for (std::size_t i = 0; i + 1 < staged.size(); ++i) {
    auto before = stage_previous(staged[i].target());
    // Still nothing is replaced when reading a previous content fails, so the failure is reported
    // at that file's index.
    if (!before) return ReplaceFailure{i, before.error()};
    previous.push_back(std::move(*before));
  }
  for (std::size_t i = 0; i < staged.size(); ++i) {
    auto committed = staged[i].commit();
    if (committed) continue;
    std::string error = committed.error();
    // Goes back from the file before i to the first: a failure at i = 2 restores file 1, then file
    // 0. Each failed restore is appended to the error, and the rollback carries on.
    for (std::size_t j = i; j-- > 0;) {
      if (auto back = put_back(staged[j].target(), previous[j]); !back) {
        error +=
            fmt::format("; {} could not be put back as it was: {}", files[j].path, back.error());
      }
    }
    return ReplaceFailure{i, std::move(error)};
  }
  return std::nullopt;
}

}  // namespace common
