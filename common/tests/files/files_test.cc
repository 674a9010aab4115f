/*
 * Tests the file helpers on real files in a temporary folder: append versus truncate, copy_head's
 * byte counts, move_file replacing its target and refusing to cross devices, and
 * create_private_dir's permissions and removal. Failures are checked as the system's text and
 * code, without the path, which ties the expected strings to Linux's errno texts.
 */
#include "files/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace {

using test_support::read_file;
using test_support::temp_folder;
using test_support::write_file;

TEST(Files, OpenModesAppendOrTruncate) {
  temp_folder dir;
  write_file(dir / "a", "old");
  write_file(dir / "t", "old");
  {
    auto append = common::output_file::open(dir / "a", common::open_mode::append);
    auto truncate = common::output_file::open(dir / "t", common::open_mode::truncate);
    ASSERT_TRUE(append.ok() && truncate.ok());
    ASSERT_TRUE(append->write("+new").ok());
    ASSERT_TRUE(truncate->write("new").ok());
  }
  EXPECT_EQ(read_file(dir / "a"), "old+new");
  EXPECT_EQ(read_file(dir / "t"), "new");
}

TEST(Files, FailuresReadAsTheSystemTextWithoutTheFileName) {
  temp_folder dir;
  auto missing = common::read_file(dir / "missing");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
  EXPECT_FALSE(common::output_file::open(dir / "no/such/folder", common::open_mode::append).ok());
  // Removing a file that does not exist counts as success.
  EXPECT_TRUE(common::remove_file_if_exists(dir / "missing").ok());
}

TEST(Files, CopyHeadWritesTheFirstBytesAfterWhatTheTargetHolds) {
  temp_folder dir;
  // Longer than one piece of the copy, and not a whole number of pieces.
  std::string big(2 * (1 << 20) + 12345, 'a');
  // Every 4099th byte gets a digit that changes from mark to mark, so a piece copied from the
  // wrong offset does not match the source.
  for (std::size_t i = 0; i < big.size(); i += 4099) big[i] = static_cast<char>('0' + i % 10);
  write_file(dir / "big", big);
  struct Case {
    const char* name;
    std::uint64_t count;
    std::string copied;
  };
  // A count of 0 copies nothing, and a count past the end copies the whole file without error.
  const Case cases[] = {
      {"nothing", 0, ""},
      {"a head", 5, big.substr(0, 5)},
      {"several pieces", big.size() - 7, big.substr(0, big.size() - 7)},
      {"more than the file holds", big.size() + 100, big},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The target is reset to "kept:" each time, to check that the copy is appended after what was
    // already there.
    write_file(dir / "to", "kept:");
    auto to = common::output_file::open(dir / "to", common::open_mode::append);
    ASSERT_TRUE(to.ok());
    ASSERT_TRUE(common::copy_head(dir / "big", c.count, *to).ok());
    // Closed before reading, so every written byte is in the file.
    to->close();
    EXPECT_TRUE(read_file(dir / "to") == "kept:" + c.copied);
  }
  auto to = common::output_file::open(dir / "to", common::open_mode::append);
  ASSERT_TRUE(to.ok());
  // A missing source fails with ENOENT even though the target opened.
  auto missing = common::copy_head(dir / "missing", 1, *to);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
}

TEST(Files, MoveReplacesTheTarget) {
  temp_folder dir;
  write_file(dir / "from", "new");
  write_file(dir / "to", "old");
  ASSERT_TRUE(common::move_file(dir / "from", dir / "to").ok());
  EXPECT_EQ(read_file(dir / "to"), "new");
  EXPECT_FALSE(std::filesystem::exists(dir / "from"));
}

TEST(Files, MoveNeverCopiesAcrossVolumes) {
  temp_folder here;
  // temp_folder reports an empty path when it cannot create the folder, and then the test is
  // skipped, just as when both folders share a device (equal st_dev).
  temp_folder shm("/dev/shm");
  struct stat a {
  }, b{};
  if (shm.path().empty() || ::stat(here.path().c_str(), &a) != 0 ||
      ::stat(shm.path().c_str(), &b) != 0 || a.st_dev == b.st_dev) {
    GTEST_SKIP() << "/dev/shm is not another file system here";
  }
  write_file(shm / "from", "new");
  write_file(here / "to", "old");
  auto moved = common::move_file(shm / "from", here / "to");
  ASSERT_FALSE(moved.ok());
  // EXDEV is returned, and neither file changes.
  EXPECT_EQ(moved.error(), "Invalid cross-device link (os error 18)");
  EXPECT_EQ(read_file(here / "to"), "old");
  EXPECT_EQ(read_file(shm / "from"), "new");
}

TEST(Files, PrivateDirIsNewAndRemovedWithItsFiles) {
  temp_folder dir;
  auto first = common::create_private_dir(dir.path().string(), "run-");
  auto second = common::create_private_dir(dir.path().string(), "run-");
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_NE(*first, *second);
  // Exactly owner_all, that is 0700, with no group or other bits.
  EXPECT_EQ(std::filesystem::status(*first).permissions(), std::filesystem::perms::owner_all);
  write_file(common::join_path(*first, "out.js"), "x");
  write_file(dir.path() / "kept.js", "kept");
  // A link from inside the private folder to a file outside it checks that removing the folder
  // deletes the link and not its target.
  std::filesystem::create_symlink(dir.path() / "kept.js", common::join_path(*first, "link.js"));
  common::remove_folder(*first);
  common::remove_folder(*second);
  EXPECT_FALSE(std::filesystem::exists(*first));
  EXPECT_FALSE(std::filesystem::exists(*second));
  EXPECT_EQ(read_file(dir.path() / "kept.js"), "kept") << "a link is removed, not followed";
}

}  // namespace
