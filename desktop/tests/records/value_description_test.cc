/*
 * Checks the text that describes a JSON value in reader errors, including the shortest round-trip
 * form of a double.
 */
#include "records/value_description.h"

#include <gtest/gtest.h>

namespace korrin {
namespace {

using Json = nlohmann::ordered_json;

// Plain decimals with at least one fraction digit cover 1e-5 up to values below 1e16. Outside that
// range, the shortest digits take an exponent with no plus sign or padding, as 1e16 and 9.9e-6
// show.
TEST(ShortestFloatText, ThresholdsAndDecimalPoint) {
  struct Case {
    double value;
    const char* want;
  };
  const Case cases[] = {
      {80.5, "80.5"},
      {80.0, "80.0"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {0.1, "0.1"},
      {-123.456, "-123.456"},
      {1e15, "1000000000000000.0"},
      {9999999999999998.0, "9999999999999998.0"},
      {1e16, "1e16"},
      {1.25e16, "1.25e16"},
      {1e21, "1e21"},
      {1.5e300, "1.5e300"},
      {1.7976931348623157e308, "1.7976931348623157e308"},
      {0.00001, "0.00001"},
      {0.000012, "0.000012"},
      {9.9e-6, "9.9e-6"},
      {1e-7, "1e-7"},
      {-2.5e-8, "-2.5e-8"},
      {5e-324, "5e-324"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(shortest_float_text(c.value), c.want);
  }
}

TEST(DescribeValue, EveryKind) {
  struct Case {
    const char* json;
    const char* want;
  };
  const Case cases[] = {
      {"null", "null"},
      {"true", "boolean `true`"},
      {"false", "boolean `false`"},
      {"-7", "integer `-7`"},
      {"18446744073709551615", "integer `18446744073709551615`"},
      {"1.5", "floating point `1.5`"},
      {"[1]", "sequence"},
      {"{}", "map"},
      {R"("")", R"(string "")"},
      {R"("a\"b\\c/d'")", R"(string "a\"b\\c/d'")"},
      {R"("\u0000\t\r\n")", R"(string "\0\t\r\n")"},
      {R"("\b\f\u0001\u001b\u007f")", R"(string "\u{8}\u{c}\u{1}\u{1b}\u{7f}")"},
      {R"("é ø 日本 😀 \ud800\udc00")", "string \"é ø 日本 😀 \xF0\x90\x80\x80\""},
      {R"("e\u0301")", R"(string "e\u{301}")"},                 // combining mark
      {R"("a\u00a0b\u3000")", R"(string "a\u{a0}b\u{3000}")"},  // separators other than space
      {R"("\u200b\u2028\u2029\ufeff")", R"(string "\u{200b}\u{2028}\u{2029}\u{feff}")"},
      {R"("\ue000\u0378")", R"(string "\u{e000}\u{378}")"},  // private use, unassigned
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(describe_value(Json::parse(c.json)), c.want);
  }
}

}  // namespace
}  // namespace korrin
