/*
 * Checks the colour and number spelling helpers against tables. Each case passes a digit string, a
 * colour name or a number to write_short_hex_color, hex_for_color_name, write_number or
 * write_time. The test then compares the text written into an empty string. Together the tables
 * fix which spelling wins among forms that mean the same value, and which inputs are refused with
 * nothing written.
 */
#include "css/colors.h"

#include <gtest/gtest.h>

#include "css/numbers.h"

namespace css {
namespace {

// "aabbccff" has full alpha, so the alpha pair goes and each doubled pair halves to "#abc".
// "aabbcc80" keeps all eight digits. "ff0000" and "F00" become "red", three letters against the
// four of "#f00".
TEST(HexColor, TakesTheShortestSpelling) {
  struct Case {
    std::string_view digits, want;
  } cases[] = {
      {"FFFFFF", "#fff"},        {"ff0000", "red"}, {"F00", "red"},        {"aabbccff", "#abc"},
      {"aabbcc80", "#aabbcc80"}, {"abcd", "#abcd"}, {"123456", "#123456"}, {"d2b48c", "tan"},
      {"808080", "gray"},        {"000", "#000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.digits);
    std::string out;
    ASSERT_TRUE(write_short_hex_color(c.digits, out));
    EXPECT_EQ(out, c.want);
  }
}

// Counts other than 3, 4, 6 or 8 digits are refused, and so is any non-hex letter such as "g".
// Both the false return and the empty output are checked.
TEST(HexColor, RefusesWhatIsNoColour) {
  for (std::string_view digits : {"ab", "abcde", "abcdefg", "ggg", "12345678a"}) {
    std::string out;
    EXPECT_FALSE(write_short_hex_color(digits, out)) << digits;
    EXPECT_EQ(out, "");
  }
}

// Names match without regard to case ("White"). An empty result means the name stays: "#dc143c"
// ties with "crimson" at seven characters, so a tie keeps the name.
TEST(ColorName, BecomesHexOnlyWhenShorter) {
  EXPECT_EQ(hex_for_color_name("White"), "#fff");
  EXPECT_EQ(hex_for_color_name("lightslategray"), "#789");
  EXPECT_EQ(hex_for_color_name("red"), "");
  EXPECT_EQ(hex_for_color_name("transparent"), "");
  EXPECT_EQ(hex_for_color_name("crimson"), "");  // #dc143c is as long
}

// keep_fraction keeps one fraction digit when the fraction is all zeros ("1.0", and "0.0" gives
// ".0"), but still trims further zeros ("12.340" gives "12.34"). Leading zeros and "+" go;
// exponents and "-0" stay as written.
TEST(Number, KeepsValueAndType) {
  struct Case {
    std::string_view number;
    bool keep_fraction;
    std::string_view want;
  } cases[] = {
      {"0.50", false, ".5"}, {"+0.5", false, ".5"}, {"-0.50", false, "-.5"},   {"010", false, "10"},
      {"1.0", true, "1.0"},  {"1.0", false, "1"},   {"0.0", true, ".0"},       {"000", true, "0"},
      {"1e3", false, "1e3"}, {"-0", false, "-0"},   {"12.340", true, "12.34"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    std::string out;
    write_number(c.number, c.keep_fraction, out);
    EXPECT_EQ(out, c.want);
  }
}

// The unit chosen is the shorter text. For example, 200ms is 0.2s, so ".2s" (3 characters) beats
// "200ms" (5). For 10ms, ".01s" is no shorter than "10ms", so it stays. Units match in any case
// ("MS"), zero takes "s" and keeps its sign, and exponent forms are left alone.
TEST(Time, TakesTheShorterUnit) {
  struct Case {
    std::string_view number, unit, want;
  } cases[] = {
      {"200", "ms", ".2s"},    {"1500", "ms", "1.5s"},  {"10", "ms", "10ms"},
      {"100", "ms", ".1s"},    {"0.001", "s", "1ms"},   {"0.01", "s", ".01s"},
      {"2", "s", "2s"},        {"-250", "ms", "-.25s"}, {"12300", "MS", "12.3s"},
      {"0", "ms", "0s"},       {"-0", "s", "-0s"},      {"1e3", "ms", "1e3ms"},
      {"0.0005", "s", ".5ms"}, {"1000", "ms", "1s"},    {"+3000", "ms", "3s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.number) + std::string(c.unit));
    std::string out;
    write_time(c.number, c.unit, out);
    EXPECT_EQ(out, c.want);
  }
}

}  // namespace
}  // namespace css
