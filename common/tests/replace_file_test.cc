/*
 * Checks replace_file in real folders. The cases cover writing a new file or an existing one,
 * keeping the old permissions, following a chain of links to the file they end at, and failing on
 * a dangling link. After each call, names_in lists the folder to show that no staged file is left
 * beside the result.
 */
#include "replace_file.h"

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

// The names are sorted because directory_iterator gives no fixed order.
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
  // The outer link is relative, so it resolves against config. replace_file must follow both
  // links, write the new text in dotfiles, and leave both links in config unchanged.
  fs::create_symlink("middle", config / "list.json");
  ASSERT_TRUE(common::replace_file(config / "list.json", "new").ok());
  EXPECT_TRUE(fs::is_symlink(config / "list.json"));
  EXPECT_EQ(fs::read_symlink(config / "list.json"), "middle");
  EXPECT_TRUE(fs::is_symlink(config / "middle"));
  EXPECT_EQ(read_file(dotfiles / "list.json"), "new");
  EXPECT_EQ(names_in(config.path()), (std::vector<std::string>{"list.json", "middle"}));
  EXPECT_EQ(names_in(dotfiles.path()), (std::vector<std::string>{"list.json"}));
}

TEST(ReplaceFile, ADanglingLinkFailsAndCreatesNothing) {
  temp_folder dir;
  // One link points into a folder that does not exist and the other at a missing file. Both must
  // fail with errno 2's text, and the folder must still hold only the two links.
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

}  // namespace
