#pragma once

#include <cstddef>
#include <string>

// What a window accepts from a page or the configuration: a title and a size the window system
// can take whatever was asked.
namespace korrin::shell {

inline constexpr std::size_t kMaxTitleCharacters = 4096;
// The X protocol's largest window side, for a display that reports no monitor.
inline constexpr int kLargestWindowSide = 32767;

// `title` cut to its first 4,096 characters; a UTF-8 sequence is never split.
std::string cut_title(std::string title);

struct window_size {
  int width = 0;
  int height = 0;
  bool operator==(const window_size&) const = default;
};

// The size asked for, held to `screen` (the work area of the window's monitor): no side larger
// than the screen's and none smaller than one pixel. An empty screen holds to the largest side.
window_size held_to_screen(double width, double height, window_size screen);

}  // namespace korrin::shell
