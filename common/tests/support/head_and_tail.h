#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace test_support {

// Checks that `kept` is the start of `stream`, the line "… {count} bytes left out …", then the
// end of `stream`, at most `most` bytes in all and no byte missing from the count. The start may
// end in a line feed of its own that closes its last line before the notice.
inline void expect_head_notice_tail(const std::string& kept, const std::string& stream,
                                    std::size_t most) {
  const std::string before = "\n… ";
  const std::string after = " bytes left out …\n";
  const std::size_t at = kept.find(before);
  ASSERT_NE(at, std::string::npos) << "no notice in " << kept.size() << " bytes";
  const std::size_t count_at = at + before.size();
  const std::size_t count_end = kept.find_first_not_of("0123456789", count_at);
  ASSERT_GT(count_end, count_at);
  ASSERT_EQ(kept.compare(count_end, after.size(), after), 0);
  std::string head = kept.substr(0, at + 1);
  const std::string tail = kept.substr(count_end + after.size());
  if (stream.compare(0, head.size(), head) != 0)
    head.pop_back();  // the line feed before the notice
  const std::uint64_t left_out = std::stoull(kept.substr(count_at, count_end - count_at));
  EXPECT_EQ(stream.compare(0, head.size(), head), 0) << "the start differs";
  EXPECT_TRUE(stream.ends_with(tail)) << "the end differs";
  EXPECT_EQ(head.size() + left_out + tail.size(), stream.size());
  EXPECT_LE(head.size() + tail.size(), most);
  // Four bytes of each piece count too, and a loaded machine reads a pipe in smaller pieces.
  EXPECT_GT(head.size() + tail.size(), most / 4 * 3);
}

}  // namespace test_support
