/*
 * Checks json_nests_deeper_than, which scans raw text without parsing it and reports whether
 * brackets nest past 512 levels.
 */
#include "records/json_depth.h"

#include <gtest/gtest.h>

#include <string>

namespace korrin {
namespace {

std::string nested(std::size_t levels, const std::string& open = "[",
                   const std::string& close = "]") {
  std::string text;
  for (std::size_t i = 0; i < levels; ++i) text += open;
  for (std::size_t i = 0; i < levels; ++i) text += close;
  return text;
}

TEST(JsonDepth, CountsBracketsOutsideStringsOnly) {
  struct Case {
    std::string name;
    std::string text;
    bool too_deep;
  };
  // The limit is inclusive at 512 and counts the deepest open nesting, so siblings never add up.
  // Brackets inside strings are skipped, and a backslash escapes the next character. Closers
  // without openers never drive the count below zero, and unclosed openers still count.
  const Case cases[] = {
      {"at the limit", nested(512), false},
      {"one over", nested(513), true},
      {"objects", nested(513, "{\"a\":", "}"), true},
      {"mixed", nested(256, "[{\"k\":", "}]") + "x", false},
      {"mixed, one over", "[" + nested(256, "{\"k\":[", "]}") + "]", true},
      {"siblings do not add up", "[" + nested(300) + "," + nested(300) + "]", false},
      {"unclosed", std::string(513, '['), true},
      {"brackets in strings", "[\"" + std::string(1000, '[') + "\"]", false},
      {"escaped quote keeps the string open", "[\"\\\"" + std::string(1000, '{') + "\"]", false},
      {"escaped backslash closes it", "[\"\\\\\"" + nested(513) + "]", true},
      {"stray closers", std::string(1000, ']') + nested(512), false},
      {"two hundred thousand", nested(200000), true},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(json_nests_deeper_than(c.text), c.too_deep);
  }
  // Exact text shown when the limit is passed.
  EXPECT_EQ(too_deep_text(), "the document nests deeper than 512 levels");
}

}  // namespace
}  // namespace korrin
