/*
 * Tests the folder-scanning commands (get_repoes, get_server_list, get_themes, get_packages)
 * against a working copy that each test builds fresh under the temporary folder, and tests
 * update_title against a fake window. The fixture's SetUp makes real folders, marker files and
 * symbolic links, then points ORPATH at the copy's "orpath" folder, so the "$ORPATH/.." paths and
 * the theme lookups land inside the copy. TearDown puts ORPATH back and deletes the copy. The
 * helpers names_of and sorted turn answers into name lists that can be compared.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands/bodies.h"
#include "fake_window.h"
#include "test_env.h"

namespace korrin::api {
namespace {

namespace fs = std::filesystem;

// Keeps the order of the scan's answer, so tests that compare with EXPECT_EQ directly also check
// that order.
std::vector<std::string> names_of(const std::vector<Package>& packages) {
  std::vector<std::string> names;
  for (const auto& package : packages) names.push_back(package.name);
  return names;
}

// Takes its argument by value and sorts that copy. It is used where the scan's own order is not
// part of what the test asserts.
std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// A working copy with real folders, files, links to folders and markers of every kind.
class FolderScans : public ::testing::Test {
 protected:
  void SetUp() override {
    // Adding the test name and the process id gives each test and each concurrent run its own
    // folder. The remove_all then clears anything a run that stopped early left behind.
    root_ = fs::temp_directory_path() /
            ("korrin-scans-" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
             std::to_string(::getpid()));
    fs::remove_all(root_);
    // Each folder under "repos" that holds a .git folder is a repository. "plain" has no marker,
    // "gitlink" and "dangling" get .git links below, "s2" has go.json as a folder and "s3" has no
    // go.json at all.
    for (const char* folder :
         {"orpath", "themes/zeta", "themes/Alpha", "themes/dark/packages/local/p1",
          "themes/dark/packages/local/p2", "themes/packages/local/shared", "repos/Zeta/.git",
          "repos/a/.git", "repos/a-b/.git", "repos/ab/.git", "repos/alpha", "repos/plain",
          "repos/gitlink", "repos/dangling", "servers/s1", "servers/s2/go.json", "servers/s3"}) {
      fs::create_directories(root_ / folder);
    }
    touch("themes/notes.txt");
    touch("themes/dark/packages/local/readme.md");
    // With this file, "alpha" appears among the expected repositories, so a .git file counts as
    // well as a .git folder.
    touch("repos/alpha/.git");  // a linked work tree
    // This marker sits in the scanned folder itself, not in a subfolder, and adds no entry to the
    // list.
    touch("repos/.git");
    touch("servers/s1/go.json");
    std::error_code no_links;
    // Only this first link uses the error_code overload, so a system that refuses links skips the
    // test instead of failing it. Every later link throws if it cannot be made.
    fs::create_directory_symlink(root_ / "themes/zeta", root_ / "themes/zeta-link", no_links);
    if (no_links)
      GTEST_SKIP() << "this system makes no symbolic links here: " << no_links.message();
    fs::create_directory_symlink(root_ / "themes/dark/packages/local/p1",
                                 root_ / "themes/dark/packages/local/p1-link");
    fs::create_directory_symlink(root_ / "repos/a", root_ / "repos/a-link");
    // "gitlink" has a .git that links to a folder, and it is listed. "dangling" has a .git that
    // links to nothing, and it is not. The links to folders (zeta-link, p1-link, a-link, s1-link)
    // appear in no answer.
    fs::create_directory_symlink(root_ / "repos/a/.git", root_ / "repos/gitlink/.git");
    fs::create_symlink(root_ / "nowhere", root_ / "repos/dangling/.git");
    fs::create_directory_symlink(root_ / "servers/s1", root_ / "servers/s1-link");

    // TearDown restores this value, or sets ORPATH to empty when there was none before.
    if (const char* orpath = std::getenv("ORPATH")) saved_orpath_ = orpath;
    korrin::testing::set_env("ORPATH", (root_ / "orpath").string());
  }

  void TearDown() override {
    korrin::testing::set_env("ORPATH", saved_orpath_.value_or(""));
    fs::remove_all(root_);
  }

  void touch(const char* file) { std::ofstream(root_ / file) << "x"; }

  fs::path root_;
  std::optional<std::string> saved_orpath_;
};

// The spaces and tabs around the path are trimmed. Byte order puts "Zeta" before "a", because 'Z'
// is 0x5A and 'a' is 0x61. It also puts "a-b" before "ab", because '-' is 0x2D and 'b' is 0x62.
TEST_F(FolderScans, RepositoriesAreFoldersHoldingGitSortedByBytes) {
  EXPECT_EQ(names_of(get_repoes(" \t" + (root_ / "repos").string() + " \n")),
            (std::vector<std::string>{"Zeta", "a", "a-b", "ab", "alpha", "gitlink"}));
  EXPECT_EQ(names_of(get_repoes("$ORPATH/../repos")),
            names_of(get_repoes((root_ / "repos").string())));
}

// Both the brace form of the variable and a trailing slash are accepted. s1 has go.json as a file
// and s2 has it as a folder, and both count. s3 and the link s1-link do not.
TEST_F(FolderScans, ServerFoldersHoldGoJsonAsAFileOrAFolder) {
  EXPECT_EQ(names_of(get_server_list("${ORPATH}/../servers/")),
            (std::vector<std::string>{"s1", "s2"}));
}

// Only real folders are listed: notes.txt, readme.md and the links are left out. "packages" is
// listed as a theme like any other folder.
TEST_F(FolderScans, ThemesAndPackagesListEveryRealFolder) {
  EXPECT_EQ(sorted(get_themes()), (std::vector<std::string>{"Alpha", "dark", "packages", "zeta"}));
  EXPECT_EQ(sorted(names_of(get_packages("dark"))), (std::vector<std::string>{"p1", "p2"}));
  // An empty theme lists "packages/local" right under the themes folder.
  EXPECT_EQ(names_of(get_packages("")), (std::vector<std::string>{"shared"}));
  // A missing theme answers empty, and so does a theme that has no packages/local folder.
  EXPECT_TRUE(get_packages("missing").empty());
  EXPECT_TRUE(get_packages("Alpha").empty());
}

TEST_F(FolderScans, AnythingThatCannotBeListedAnswersAnEmptyList) {
  EXPECT_TRUE(get_repoes((root_ / "no-such-folder").string()).empty());
  // A file given as the servers folder cannot be listed.
  EXPECT_TRUE(get_server_list((root_ / "servers/s1/go.json").string()).empty());

  // With ORPATH empty, every lookup built on ORPATH answers an empty list.
  korrin::testing::set_env("ORPATH", "");
  EXPECT_TRUE(get_themes().empty());
  EXPECT_TRUE(get_packages("dark").empty());
  EXPECT_TRUE(get_repoes("$ORPATH/..").empty());
  EXPECT_TRUE(get_server_list("$ORPATH/../").empty());
}

TEST(WindowTitle, SetsTheCallingWindowsTitleUnchanged) {
  korrin::testing::FakeWindow window;
  // The title "Theme" is given twice and recorded twice, so a title equal to the current one is
  // still set. Spaces and the empty title pass through untrimmed.
  for (const char* title : {"Theme", "", "  Theme  ", "Theme"}) {
    update_title(window.app(), window, title);
  }
  EXPECT_EQ(window.titles(), (std::vector<std::string>{"Theme", "", "  Theme  ", "Theme"}));
}

}  // namespace
}  // namespace korrin::api
