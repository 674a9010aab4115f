/*
 * Checks read_regular_file against one entry of each kind in a scratch folder. Content comes back
 * only for a regular file, reached directly or through links, whose size is at most the limit.
 * Folders, fifos, devices and missing targets each give a fixed error text.
 */
#include "regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace {

using test_support::temp_folder;
using test_support::write_file;

TEST(RegularFile, ReadsOnlyRegularFilesWithinTheLimit) {
  temp_folder dir;
  write_file(dir / "small", "0123456789");
  write_file(dir / "eleven", "0123456789A");
  write_file(dir / "empty", "");
  std::filesystem::create_directory(dir / "folder");
  // The fifo case shows the type is rejected at once, even though no process ever opens the fifo
  // for writing.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink(dir / "small", dir / "link");
  std::filesystem::create_symlink("/dev/zero", dir / "zero");
  std::filesystem::create_symlink(dir / "fifo", dir / "fifo-link");
  std::filesystem::create_symlink(dir / "nothing", dir / "dangling");

  struct Case {
    std::string name;
    std::string bytes_or_error;
  };
  const Case cases[] = {
      {"small", "0123456789"},  // exactly the limit
      {"link", "0123456789"},
      {"empty", ""},
      {"eleven", "the file is larger than 10 bytes"},
      {"folder", "Is a directory (os error 21)"},
      {"fifo", "the file is not a regular file"},  // returns at once, with no writer
      {"fifo-link", "the file is not a regular file"},
      {"zero", "the file is not a regular file"},
      {"dangling", "No such file or directory (os error 2)"},
      {"missing", "No such file or directory (os error 2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Content and error text are compared against the same column, so one table holds both kinds
    // of outcome.
    auto read = common::read_regular_file(dir / c.name, 10);
    EXPECT_EQ(read.ok() ? *read : read.error(), c.bytes_or_error);
  }
}

TEST(RegularFile, TheDefaultLimitIsSixteenMebibytes) {
  temp_folder dir;
  write_file(dir / "at", "");
  write_file(dir / "over", "");
  // 16 << 20 is 16,777,216 bytes, the default limit, so "at" is read whole and "over", one byte
  // more, is refused with the limit named in MiB.
  std::filesystem::resize_file(dir / "at", 16 << 20);
  std::filesystem::resize_file(dir / "over", (16 << 20) + 1);
  auto at = common::read_regular_file(dir / "at");
  ASSERT_TRUE(at.ok()) << at.error();
  EXPECT_EQ(at->size(), std::size_t{16} << 20);
  auto over = common::read_regular_file(dir / "over");
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error(), "the file is larger than 16 MiB");
}

}  // namespace
