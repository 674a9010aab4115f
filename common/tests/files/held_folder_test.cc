/*
 * Tests HeldFolder and remove_ended_folders. Two folders are created under one prefix. One is
 * held, the other let go, and look-alike entries are added: a folder named with the prefix but not
 * the pattern, a folder with another prefix, a plain file with a pattern name, and a link to the
 * folder that was let go. After the sweep, only the folder that was let go may be gone.
 */
#include "files/held_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

using test_support::temp_folder;
using test_support::write_file;

// The names are sorted so the comparison does not depend on the order of the directory listing.
std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(HeldFolder, OnlyFoldersLetGoAreRemovedAndOnlyThoseOfTheirOwnName) {
  temp_folder parent;
  auto held = common::HeldFolder::create(parent.path().string(), "run-");
  auto ended = common::HeldFolder::create(parent.path().string(), "run-");
  ASSERT_TRUE(held.ok() && ended.ok());
  EXPECT_NE(held->path(), ended->path());
  EXPECT_EQ(std::filesystem::status(held->path()).permissions(), std::filesystem::perms::owner_all);
  const std::string held_name = std::filesystem::path(held->path()).filename().string();
  write_file(std::filesystem::path(held->path()) / "out.js", "running");
  write_file(std::filesystem::path(ended->path()) / "out.js", "left by a killed run");
  // The path is saved before `ended` is moved from and destroyed in the next block.
  const std::string ended_path = ended->path();
  { auto let_go = std::move(*ended); }
  // Names a folder of the pattern would not have, a file, and a link to a folder that was let go.
  std::filesystem::create_directory(parent.path() / "run-notes");
  std::filesystem::create_directory(parent.path() / "other-abcdef");
  write_file(parent.path() / "run-abcdef", "a file");
  // The link remains after the sweep even though its target folder is removed.
  std::filesystem::create_directory_symlink(ended_path, parent.path() / "run-linked");

  // Runs while `held` is still alive, so its folder has to survive.
  common::remove_ended_folders(parent.path().string(), "run-");

  // ended_path's name is absent from this list, so the folder that was let go must be gone.
  std::vector<std::string> kept = {"other-abcdef", "run-abcdef", "run-linked", "run-notes",
                                   held_name};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(names_in(parent.path()), kept);
  // The held folder's file is untouched.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(held->path()) / "out.js"));
}

}  // namespace
