/*
 * Tests code points against the fixed White_Space list, then splits and trims UTF-8 text by
 * walking it with utf8::decode. kInvalid is not on the list, so ill-formed bytes count as content.
 */
#include "text/white_space.h"

#include "text/utf8.h"

namespace common {

bool is_white_space(char32_t c) {
  // The White_Space property is a fixed, short list.
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

std::vector<std::string> split_white_space(std::string_view text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    auto next = utf8::decode(text, pos);
    if (is_white_space(next.code_point)) {
      if (pos > start) pieces.emplace_back(text.substr(start, pos - start));
      // Moving start past each white-space character leaves an empty range between adjacent ones,
      // and the pos > start check skips that range.
      start = pos + next.length;
    }
    pos += next.length;
  }
  if (text.size() > start) pieces.emplace_back(text.substr(start));
  return pieces;
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = 0;  // one past the last character that is not white space
  for (std::size_t pos = 0; pos < text.size();) {
    auto next = utf8::decode(text, pos);
    if (!is_white_space(next.code_point)) {
      // end is at least 1 after any character, so end == 0 means no non-white-space character has
      // been seen yet.
      if (end == 0) begin = pos;
      end = pos + next.length;
    }
    pos += next.length;
  }
  // An empty text or one made only of white space gives an empty view.
  return end == 0 ? std::string_view() : text.substr(begin, end - begin);
}

}  // namespace common
