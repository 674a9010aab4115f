/*
 * Tests read_regular_file, which reads a file only if it is regular and within a byte limit.
 * Through links it refuses fifos and devices and fails on dangling targets. A fake reader drives
 * read_at_most to cover a file whose size changed between the size query and the read, and a size
 * too large to allocate, which must fail without throwing.
 */
#include "files/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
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
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink(dir / "small", dir / "link");
  // A link to a character device, whose reads never end.
  std::filesystem::create_symlink("/dev/zero", dir / "zero");
  std::filesystem::create_symlink(dir / "fifo", dir / "fifo-link");
  // The link is followed, so a missing target reports ENOENT.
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
    // With a limit of 10, "small" at exactly 10 bytes is read and "eleven" is refused.
    auto read = common::read_regular_file(dir / c.name, 10);
    // A success and a failure are both compared against the one expected string.
    EXPECT_EQ(read.ok() ? *read : read.error(), c.bytes_or_error);
  }
}

TEST(RegularFile, TheDefaultLimitIsSixteenMebibytes) {
  temp_folder dir;
  write_file(dir / "at", "");
  write_file(dir / "over", "");
  // 16 << 20 = 16777216 bytes, filled with zeros by resize_file.
  std::filesystem::resize_file(dir / "at", 16 << 20);
  std::filesystem::resize_file(dir / "over", (16 << 20) + 1);
  auto at = common::read_regular_file(dir / "at");
  ASSERT_TRUE(at.ok()) << at.error();
  EXPECT_EQ(at->size(), std::size_t{16} << 20);
  auto over = common::read_regular_file(dir / "over");
  ASSERT_FALSE(over.ok());
  // The default limit is named in MiB, while the explicit limits above are named in bytes.
  EXPECT_EQ(over.error(), "the file is larger than 16 MiB");
}

// A file that held `expected` bytes when its size was asked for and holds `content` when read.
common::Result<std::string> read_changed(std::size_t expected, const std::string& content,
                                         std::size_t max_bytes) {
  // The read position in `content`, shared with the reader by reference across its calls.
  std::size_t at = 0;
  return common::read_at_most(expected, max_bytes,
                              [&](char* buffer, std::size_t room) -> common::Result<std::size_t> {
                                // Each call gives at most `room` bytes; once `content` runs out it
                                // returns 0.
                                const std::size_t n = std::min(room, content.size() - at);
                                std::memcpy(buffer, content.data() + at, n);
                                at += n;
                                return n;
                              });
}

TEST(RegularFile, AFileThatChangedSinceItsSizeWasAskedIsReadAsItIsNow) {
  const std::string big(200000, 'x');
  struct Case {
    const char* name;
    std::size_t expected;
    const std::string& content;
    std::size_t max_bytes;
    std::string bytes_or_error;
  };
  const std::string ten = "0123456789";
  // `expected` is the size given before the read; the outcome depends on what the reader yields
  // against max_bytes. In the last case, 10 bytes against a limit of 9 fail even though 9 were
  // expected.
  const Case cases[] = {
      {"as expected", 10, ten, 10, ten},
      {"shrank", 20, ten, 100, ten},
      {"grew within the limit", 3, big, 300000, big},
      {"grew past the limit", 3, big, 150000, "the file is larger than 150000 bytes"},
      {"grew by one past the limit", 9, ten, 9, "the file is larger than 9 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto read = read_changed(c.expected, c.content, c.max_bytes);
    EXPECT_TRUE((read.ok() ? *read : read.error()) == c.bytes_or_error);
  }
}

TEST(RegularFile, AFileTooLargeToHoldIsAFailureNotAnException) {
  // Larger than any text can be: refused before anything is read.
  constexpr std::size_t kHuge = std::numeric_limits<std::size_t>::max() - 2;
  auto read = read_changed(kHuge, "", kHuge);
  ASSERT_FALSE(read.ok());
  // The failure is a Result error, not an allocation exception.
  EXPECT_EQ(read.error(), "the file is too large to hold in memory");
}

}  // namespace
