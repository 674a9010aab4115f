/*
 * Checks the two limits on a page's window requests. cut_title keeps at most 4096 characters of a
 * title without splitting a UTF-8 sequence. held_to_screen turns a requested size into whole
 * pixels between 1 and the screen size, or 32767 when no screen size is known.
 */
#include "shell/window_limits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace korrin::shell {
namespace {

TEST(WindowLimits, CutsTitlesToCharactersNeverSplittingOne) {
  // These are UTF-8 sequences of two, three and four bytes.
  const std::string e_acute = "\xC3\xA9", snowman = "\xE2\x98\x83", emoji = "\xF0\x9F\x98\x80";
  auto repeat = [](const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
  };
  struct Case {
    std::string name;
    std::string title;
    std::string want;
  };
  // "three-byte after ASCII" is 4097 characters; the cut keeps 4095 letters and one whole snowman,
  // 4098 bytes. "sixteen mebibytes" is 16 << 20 = 16777216 bytes.
  const Case cases[] = {
      {"empty", "", ""},
      {"at the limit", std::string(4096, 'a'), std::string(4096, 'a')},
      {"one over", std::string(4097, 'a'), std::string(4096, 'a')},
      {"sixteen mebibytes", std::string(16 << 20, 'a'), std::string(4096, 'a')},
      {"two-byte characters", repeat(e_acute, 5000), repeat(e_acute, 4096)},
      {"three-byte after ASCII", std::string(4095, 'a') + snowman + snowman,
       std::string(4095, 'a') + snowman},
      {"four-byte characters", repeat(emoji, 4097), repeat(emoji, 4096)},
      // Bytes that are no UTF-8 still count, one each: the cut stays bounded.
      {"stray continuation bytes", std::string(20000, '\x80'), std::string(4096, '\x80')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cut_title(c.title), c.want);
  }
}

TEST(WindowLimits, HoldsSizesToTheScreen) {
  const window_size screen{1600, 1000};
  struct Case {
    std::string name;
    double width, height;
    window_size on_screen, without_screen;
  };
  // Fractions are dropped (640.9 gives 640). Values under one, negatives and NaN become 1. Values
  // beyond int such as 1e20 end at the limit.
  const Case cases[] = {
      {"fits", 1280, 900, {1280, 900}, {1280, 900}},
      {"the screen exactly", 1600, 1000, {1600, 1000}, {1600, 1000}},
      {"huge", 100000, 100000, {1600, 1000}, {32767, 32767}},
      {"beyond int", 1e20, 5e9, {1600, 1000}, {32767, 32767}},
      {"one side too wide", 5000, 700, {1600, 700}, {5000, 700}},
      {"fractions drop", 640.9, 480.2, {640, 480}, {640, 480}},
      {"below a pixel", 0.5, -3, {1, 1}, {1, 1}},
      {"not a number", std::nan(""), 10, {1, 10}, {1, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(held_to_screen(c.width, c.height, screen), c.on_screen);
    // A default window_size stands for an unknown screen, where only the 32767 cap applies, so
    // 5000 stays 5000.
    EXPECT_EQ(held_to_screen(c.width, c.height, {}), c.without_screen);
  }
}

}  // namespace
}  // namespace korrin::shell
