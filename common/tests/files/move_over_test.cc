/*
 * Tests move_over. It renames a file over its target, and when the rename reports EXDEV it copies
 * the file beside the target and renames the copy into place. FakeRename supplies EXDEV on the
 * first call and a chosen answer after that, so the cross-device path runs in one folder tree. The
 * tests check the target's content and mode, that no copy is left behind, that the source is kept
 * on failure, and the error texts.
 */
#include "files/move_over.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

using test_support::read_file;
using test_support::temp_folder;
using test_support::write_file;

std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// A rename that says the first move crosses file systems, then answers as told.
struct FakeRename {
  // The errno returned by every call after the first; 0 passes the call to rename_replacing.
  int later = 0;  // 0: the real rename
  std::vector<std::pair<std::string, std::string>> calls;

  // The returned callable keeps `this`, so the FakeRename must outlive the move_over call that
  // uses it.
  common::RenameFile operator()() {
    return [this](const std::string& from, const std::string& to) {
      calls.emplace_back(from, to);
      // The first call always reports EXDEV, whichever file systems the paths are on.
      if (calls.size() == 1) return EXDEV;
      if (later != 0) return later;
      return common::move_over_parts::rename_replacing(from, to);
    };
  }
};

TEST(MoveOver, AcrossFileSystemsRenamesACopyMadeBesideTheTarget) {
  temp_folder staging, bundles;
  write_file(staging / "out.js", "new");
  ::chmod((staging / "out.js").c_str(), 0640);
  write_file(bundles / "system.js", "old");
  FakeRename rename;
  ASSERT_TRUE(common::move_over(staging / "out.js", bundles / "system.js", rename()).ok());

  EXPECT_EQ(read_file(bundles / "system.js"), "new");
  // The target's folder holds only the target, so no copy is left there, and the empty staging
  // folder shows the source was removed.
  EXPECT_EQ(names_in(bundles.path()), std::vector<std::string>{"system.js"});
  EXPECT_TRUE(names_in(staging.path()).empty());
  struct stat placed {};
  ASSERT_EQ(::stat((bundles / "system.js").c_str(), &placed), 0);
  EXPECT_EQ(placed.st_mode & 07777, 0640u);
  ASSERT_EQ(rename.calls.size(), 2u);
  // The second rename starts in the target's folder, so it is the copy that gets renamed.
  EXPECT_EQ(std::filesystem::path(rename.calls[1].first).parent_path(), bundles.path());
  EXPECT_EQ(rename.calls[1].second, bundles / "system.js");
}

TEST(MoveOver, AFailureLeavesTheTargetAndNoCopy) {
  struct Case {
    const char* name;
    int later;                // what the rename of the copy answers
    bool target_folder_gone;  // so that no copy can be made
    const char* error;
  };
  // One case is the copy's rename failing with EACCES (13); the other is the copy not being
  // creatable because the target's folder is gone, which gives ENOENT.
  const Case cases[] = {
      {"copy cannot be renamed", EACCES, false, "Permission denied (os error 13)"},
      {"copy cannot be made", 0, true, "No such file or directory (os error 2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp_folder staging, bundles;
    write_file(staging / "out.js", "new");
    write_file(bundles / "app/system.js", "old");
    // With the target's folder removed, its contents are not checked afterwards.
    if (c.target_folder_gone) std::filesystem::remove_all(bundles.path() / "app");
    FakeRename rename{.later = c.later};
    auto moved = common::move_over(staging / "out.js", bundles / "app/system.js", rename());
    ASSERT_FALSE(moved.ok());
    EXPECT_EQ(moved.error(), c.error);
    // On any failure the source keeps its content.
    EXPECT_EQ(read_file(staging / "out.js"), "new");
    if (!c.target_folder_gone) {
      EXPECT_EQ(read_file(bundles / "app/system.js"), "old");
      // Only the original target is there, so the failed copy was not left behind.
      EXPECT_EQ(names_in(bundles.path() / "app"), std::vector<std::string>{"system.js"});
    }
  }
}

TEST(MoveOver, OtherRenameFailuresMakeNoCopy) {
  temp_folder dir;
  write_file(dir / "to", "old");
  // Uses the default rename; ENOENT is not EXDEV, so no copy is attempted.
  auto moved = common::move_over(dir / "missing", dir / "to");
  ASSERT_FALSE(moved.ok());
  EXPECT_EQ(moved.error(), "No such file or directory (os error 2)");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"to"});
}

TEST(MoveOver, MovesFromATmpfsToAnotherFileSystem) {
  temp_folder here;
  temp_folder shm("/dev/shm");
  struct stat a {
  }, b{};
  if (shm.path().empty() || ::stat(here.path().c_str(), &a) != 0 ||
      ::stat(shm.path().c_str(), &b) != 0 || a.st_dev == b.st_dev) {
    GTEST_SKIP() << "/dev/shm is not another file system here";
  }
  // 3 MiB, written on the tmpfs and moved to the other file system through the real copy path.
  const std::string big(3 << 20, 'x');
  write_file(shm / "out.js", big);
  write_file(here / "system.js", "old");
  ASSERT_TRUE(common::move_over(shm / "out.js", here / "system.js").ok());
  EXPECT_TRUE(read_file(here / "system.js") == big);
  EXPECT_FALSE(std::filesystem::exists(shm / "out.js"));
  EXPECT_EQ(names_in(here.path()), std::vector<std::string>{"system.js"});
}

}  // namespace
