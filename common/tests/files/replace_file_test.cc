/*
 * Tests replace_file, which writes new content over one path while keeping the old file's
 * permissions, following links to the real file and refusing dangling ones. It also tests
 * replace_files, which applies a set of writes all or nothing and reports the index and text of
 * the first failure. Each test builds files and links in temp_folder instances, runs the call,
 * then checks contents, link shapes and the sorted names left in each folder, so a leftover staged
 * copy shows up as an extra name.
 */
#include "files/replace_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::temp_folder;
using test_support::write_file;

// Lists every entry by bare name, staged copies included, and sorts them so comparisons do not
// depend on the directory's iteration order.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ReplaceFile, ReplacesAPlainFileAndKeepsItsPermissions) {
  temp_folder dir;
  write_file(dir / "list.json", "old");
  ::chmod((dir / "list.json").c_str(), 0600);
  ASSERT_TRUE(common::replace_file(dir / "list.json", "new").ok());
  // fresh.json does not exist yet, so this call must create it.
  ASSERT_TRUE(common::replace_file(dir / "fresh.json", "made").ok());
  EXPECT_EQ(read_file(dir / "list.json"), "new");
  EXPECT_EQ(read_file(dir / "fresh.json"), "made");
  EXPECT_EQ(fs::status(dir / "list.json").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"fresh.json", "list.json"}));
}

TEST(ReplaceFile, ALinkStaysALinkAndItsTargetIsReplacedBesideItself) {
  temp_folder config;
  temp_folder dotfiles;
  write_file(dotfiles / "list.json", "old");
  // A relative link, through a second link, as a dotfiles repository keeps them.
  fs::create_symlink(dotfiles / "list.json", config / "middle");
  fs::create_symlink("middle", config / "list.json");
  // The write must follow both links to dotfiles/list.json; renaming over config/list.json itself
  // would turn the link into a plain file.
  ASSERT_TRUE(common::replace_file(config / "list.json", "new").ok());
  EXPECT_TRUE(fs::is_symlink(config / "list.json"));
  EXPECT_EQ(fs::read_symlink(config / "list.json"), "middle");
  EXPECT_TRUE(fs::is_symlink(config / "middle"));
  EXPECT_EQ(read_file(dotfiles / "list.json"), "new");
  EXPECT_EQ(names_in(config.path()), (std::vector<std::string>{"list.json", "middle"}));
  // The new content was staged in dotfiles beside the real file, and nothing is left over in
  // either folder.
  EXPECT_EQ(names_in(dotfiles.path()), (std::vector<std::string>{"list.json"}));
}

TEST(ReplaceFile, ADanglingLinkFailsAndCreatesNothing) {
  temp_folder dir;
  // One target sits in a missing folder and the other is a missing file in an existing folder;
  // both fail with ENOENT.
  fs::create_symlink(dir / "gone/list.json", dir / "list.json");
  fs::create_symlink(dir / "nothing.json", dir / "other.json");
  for (const char* name : {"list.json", "other.json"}) {
    auto replaced = common::replace_file(dir / name, "new");
    ASSERT_FALSE(replaced.ok()) << name;
    EXPECT_EQ(replaced.error(), "No such file or directory (os error 2)");
  }
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"list.json", "other.json"}));
  EXPECT_TRUE(fs::is_symlink(dir / "list.json"));
}

// The second rename fails after the first has happened: the second target is a folder.
TEST(ReplaceFiles, WhenALaterFileCannotBeReplacedTheEarlierOnesGetTheirContentBack) {
  temp_folder config;
  temp_folder dotfiles;
  write_file(dotfiles / "list.json", "old list");
  ::chmod((dotfiles / "list.json").c_str(), 0600);
  fs::create_symlink(dotfiles / "list.json", config / "list.json");
  // boot.json is a folder, so the rename for the third entry fails with EISDIR after the first two
  // have been renamed into place.
  fs::create_directory(config / "boot.json");
  const common::FileContent files[] = {{config / "list.json", "new list"},
                                       {config / "fresh.json", "new"},
                                       {config / "boot.json", "x"}};

  auto failure = common::replace_files(files);
  ASSERT_TRUE(failure.has_value());
  // index is the zero-based position of the failing entry in files, here boot.json.
  EXPECT_EQ(failure->index, 2u);
  EXPECT_EQ(failure->error, "Is a directory (os error 21)");
  EXPECT_TRUE(fs::is_symlink(config / "list.json"));
  // Rolled back through the link: the old bytes and mode are in dotfiles/list.json again, and the
  // link is still a link.
  EXPECT_EQ(read_file(dotfiles / "list.json"), "old list");
  EXPECT_EQ(fs::status(dotfiles / "list.json").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(names_in(config.path()), (std::vector<std::string>{"boot.json", "list.json"}))
      << "the file that did not exist is gone again, and no staged file is left";
  EXPECT_EQ(names_in(dotfiles.path()), (std::vector<std::string>{"list.json"}));
}

TEST(ReplaceFiles, ReplacesEveryFileOrStagesNothingWhenOneCannotBeStaged) {
  temp_folder dir;
  write_file(dir / "a.json", "old a");
  fs::create_symlink(dir / "gone/b.json", dir / "b.json");
  // b.json dangles, so staging fails at index 1 before any rename, and a.json keeps its old
  // content.
  const common::FileContent dangling[] = {{dir / "a.json", "new a"}, {dir / "b.json", "new b"}};
  auto failure = common::replace_files(dangling);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->index, 1u);
  EXPECT_EQ(read_file(dir / "a.json"), "old a");
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"a.json", "b.json"}));

  // With the link gone, b.json is simply missing and gets created, so both writes succeed and no
  // failure is returned.
  fs::remove(dir / "b.json");
  const common::FileContent both[] = {{dir / "a.json", "new a"}, {dir / "b.json", "new b"}};
  EXPECT_FALSE(common::replace_files(both).has_value());
  EXPECT_EQ(read_file(dir / "a.json"), "new a");
  EXPECT_EQ(read_file(dir / "b.json"), "new b");
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"a.json", "b.json"}));
}

}  // namespace

namespace {

// A replacement ended between staging and renaming, as a killed program leaves it.
TEST(StagedFile, AStagedCopyLeftBehindIsRemovedByNameAndNothingElseIs) {
  temp_folder dir;
  test_support::write_file(dir / "list.json", "old");
  // These decoys must survive: one name only starts with the target's name, and the other is a
  // staged-looking copy of another target.
  test_support::write_file(dir / "list.json.backup", "mine");
  test_support::write_file(dir / "other.json.staged-abc123", "mine");
  std::vector<common::StagedFile> left;
  // Two stagings of the same target must get distinct names, or the count of two below would not
  // hold.
  for (int i = 0; i < 2; ++i) {
    auto staged = common::StagedFile::stage(dir / "list.json", "new");
    ASSERT_TRUE(staged.ok()) << staged.error();
    left.push_back(std::move(*staged));
  }
  std::vector<std::string> staged_names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (common::is_staged_copy(name, "list.json")) staged_names.push_back(name);
  }
  EXPECT_EQ(staged_names.size(), 2u);
  constexpr std::string_view kTargets[] = {"list.json"};
  // The return value is the number of copies removed; targets are bare names matched inside the
  // given folder.
  EXPECT_EQ(common::remove_staged_copies(dir.path().string(), kTargets), 2u);
  for (const auto& name : staged_names) EXPECT_FALSE(std::filesystem::exists(dir / name));
  for (const char* kept : {"list.json", "list.json.backup", "other.json.staged-abc123"}) {
    EXPECT_TRUE(std::filesystem::exists(dir / kept)) << kept;
  }
}

}  // namespace
