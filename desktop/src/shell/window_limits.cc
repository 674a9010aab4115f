#include "shell/window_limits.h"

#include <algorithm>

namespace korrin::shell {

namespace {

int held_side(double asked, int screen) {
  const int largest = screen > 0 ? screen : kLargestWindowSide;
  // Written so that NaN ends at one pixel too.
  if (!(asked >= 1)) return 1;
  return asked >= largest ? largest : static_cast<int>(asked);
}

// How many continuation bytes follow a UTF-8 lead byte.
int continuations_after(unsigned char lead) {
  if ((lead & 0xE0) == 0xC0) return 1;
  if ((lead & 0xF0) == 0xE0) return 2;
  if ((lead & 0xF8) == 0xF0) return 3;
  return 0;
}

}  // namespace

std::string cut_title(std::string title) {
  std::size_t characters = 0;
  int expected = 0;
  for (std::size_t at = 0; at < title.size(); ++at) {
    const auto byte = static_cast<unsigned char>(title[at]);
    if (expected > 0 && (byte & 0xC0) == 0x80) {
      --expected;
      continue;
    }
    // A stray byte counts as a character of its own, so the cut is bounded whatever the bytes.
    if (++characters > kMaxTitleCharacters) {
      title.resize(at);
      break;
    }
    expected = continuations_after(byte);
  }
  return title;
}

window_size held_to_screen(double width, double height, window_size screen) {
  return {held_side(width, screen.width), held_side(height, screen.height)};
}

}  // namespace korrin::shell
