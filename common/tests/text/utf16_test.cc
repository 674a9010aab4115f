/*
 * Checks conversion between UTF-8 and UTF-16 code units, including surrogate pairs and unpaired
 * surrogates.
 */
#include "text/utf16.h"

#include <gtest/gtest.h>

namespace {

using namespace common::utf16;

TEST(Utf16, RoundTripsEveryPlane) {
  // The last character lies outside the first plane, so it becomes the pair 0xD83D 0xDE00.
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a é € 😀
  const std::u16string units = from_utf8(text);
  EXPECT_EQ(units, (std::u16string{u'a', 0xE9, 0x20AC, 0xD83D, 0xDE00}));
  EXPECT_EQ(to_utf8(units), text);
  EXPECT_EQ(to_utf8_strict(units), text);
}

// to_utf8 writes a replacement character for each lone surrogate, leading or trailing.
// to_utf8_strict refuses the whole text instead.
TEST(Utf16, UnpairedSurrogatesBecomeReplacementsOrAreRefused) {
  const std::string kReplacement = "\xEF\xBF\xBD";
  struct Case {
    std::u16string units;
    std::string lossy;
  } cases[] = {
      {{u'a', 0xD800, u'b'}, "a" + kReplacement + "b"},
      {{0xDC00, 0xD800}, kReplacement + kReplacement},
      {{u'x', 0xDBFF}, "x" + kReplacement},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lossy);
    EXPECT_EQ(to_utf8(c.units), c.lossy);
    EXPECT_FALSE(to_utf8_strict(c.units).has_value());
  }
  // Kept in its own form, an unpaired surrogate is no valid UTF-8.
  EXPECT_EQ(to_wtf8(std::u16string{u'a', 0xD800}), "a\xED\xA0\x80");
}

TEST(Utf16, IllFormedUtf8BecomesReplacements) {
  EXPECT_EQ(from_utf8("a\xFF"
                      "b"),
            (std::u16string{u'a', 0xFFFD, u'b'}));
}

}  // namespace
