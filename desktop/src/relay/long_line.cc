/*
 * Measures UTF-8 text in UTF-16 code units from lead bytes alone, and finds the byte offsets of a
 * long line's kept head and dropped front without splitting a character.
 */
#include "relay/long_line.h"

namespace korrin::relay {

std::size_t units_of(std::string_view text) {
  std::size_t units = 0;
  for (char c : text) units += units_of(static_cast<unsigned char>(c));
  return units;
}

std::size_t head_bytes(std::string_view text, std::size_t units) {
  std::size_t taken = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t next = units_of(static_cast<unsigned char>(text[at]));
    // Continuation bytes count zero and are always taken; e.g. "a" then a four-byte character,
    // with units 1, stops at byte 1.
    if (next > 0 && taken + next > units) break;
    taken += next;
    ++at;
  }
  return at;
}

FrontCut front_cut(std::string_view text, std::size_t total, std::size_t keep) {
  FrontCut cut;
  std::size_t at = 0;
  while (at < text.size() && total - cut.units > keep) {
    std::size_t units = units_of(static_cast<unsigned char>(text[at]));
    cut.units += units;
    ++cut.characters;
    ++at;
    while (at < text.size() && units_of(static_cast<unsigned char>(text[at])) == 0) ++at;
  }
  cut.bytes = at;
  return cut;
}

}  // namespace korrin::relay
