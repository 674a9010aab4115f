#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Measures of valid UTF-8 text in the UTF-16 code units that the pages count, for the cut of long
// lines: a line longer than kLineHead + kLineTail code units keeps its first kLineHead and its last
// (at most) kLineTail ones, and counts the characters between.
namespace korrin::relay {

inline constexpr std::size_t kLineHead = 65'536;
inline constexpr std::size_t kLineTail = 65'536;

// The code units of the character that begins with `byte`; 0 for a continuation byte.
inline std::size_t units_of(unsigned char byte) {
  if ((byte & 0xC0) == 0x80) return 0;
  return byte >= 0xF0 ? 2 : 1;
}

std::size_t units_of(std::string_view text);

// The bytes of the longest start of `text` that holds at most `units` code units and ends on a
// character boundary (a character of two code units is never split).
std::size_t head_bytes(std::string_view text, std::size_t units);

// What goes from the front of a text of `total` code units so that at most `keep` remain, in
// whole characters.
struct FrontCut {
  std::size_t bytes = 0;
  std::size_t units = 0;
  std::uint64_t characters = 0;
};
FrontCut front_cut(std::string_view text, std::size_t total, std::size_t keep);

}  // namespace korrin::relay
