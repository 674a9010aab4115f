#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace test_support {

// Checks that `kept` is the start of `stream`, the line "… {count} bytes left out …", then the
// end of `stream`, with no byte missing from the count, and that what was held of it came to at
// most `most` bytes. The start may end in a line feed of its own that closes its last line before
// the notice. What a pipe still held once holding had ended is read after the held end: `slack`.
inline void expect_head_notice_tail(const std::string& kept, const std::string& stream,
                                    std::size_t most, std::size_t slack = 64 * 1024) {
  const std::string before = "\n… ";
  const std::string after = " bytes left out …\n";
  const std::size_t at = kept.find(before);
  ASSERT_NE(at, std::string::npos) << "no notice in " << kept.size() << " bytes";
  const std::size_t count_at = at + before.size();
  const std::size_t count_end = kept.find_first_not_of("0123456789", count_at);
  ASSERT_GT(count_end, count_at);
  ASSERT_EQ(kept.compare(count_end, after.size(), after), 0);
  const std::string head = kept.substr(0, at + 1);
  const std::string tail = kept.substr(count_end + after.size());
  const std::uint64_t left_out = std::stoull(kept.substr(count_at, count_end - count_at));
  ASSERT_LE(left_out + tail.size(), stream.size());
  const std::size_t head_size = stream.size() - left_out - tail.size();
  const std::string start = stream.substr(0, head_size);
  EXPECT_TRUE(head == start || (!start.ends_with('\n') && head == start + "\n"))
      << "the start differs, or the count is wrong";
  EXPECT_TRUE(stream.ends_with(tail)) << "the end differs";
  EXPECT_LE(head_size + tail.size(), most + slack);
  // Four bytes of each piece count too, and a loaded machine reads a pipe in smaller pieces.
  EXPECT_GT(head_size + tail.size(), most / 4 * 3);
}

}  // namespace test_support
