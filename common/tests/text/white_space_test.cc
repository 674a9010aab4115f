#include "text/white_space.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SplitWhiteSpace, CutsAtEveryUnicodeWhiteSpaceAndDropsEmptyPieces) {
  struct Case {
    std::string text;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"", {}},
      {" \t\r\n ", {}},
      {"a.js", {"a.js"}},
      {"a.js  b.js\tc.js", {"a.js", "b.js", "c.js"}},
      {"\n a.js \n", {"a.js"}},
      // no-break space, ideographic space, line separator, next line
      {"a\u00A0b\u3000c\u2028d\u0085e", {"a", "b", "c", "d", "e"}},
      // zero-width space is no white space; ill-formed bytes stay in their piece
      {"a\u200Bb \xff\xfe", {"a\u200Bb", "\xff\xfe"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(common::split_white_space(c.text), c.want);
  }
}

TEST(TrimWhiteSpace, RemovesWhiteSpaceAtBothEndsOnly) {
  EXPECT_EQ(common::trim_white_space("  /a b/\u00A0\t"), "/a b/");
  EXPECT_EQ(common::trim_white_space("\u3000 "), "");
  EXPECT_EQ(common::trim_white_space("x"), "x");
}

}  // namespace
