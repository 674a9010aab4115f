/*
 * Scans the bytes before offset once, advancing the line on LF, FF or a lone CR and the column on
 * each byte that does not continue a UTF-8 sequence; an offset past the end is clamped.
 */
#include "css/source_position.h"

namespace css {

source_position position_of(std::string_view source, std::size_t offset) {
  source_position at;
  if (offset > source.size()) offset = source.size();
  for (std::size_t i = 0; i < offset; ++i) {
    const auto c = static_cast<unsigned char>(source[i]);
    if (c == '\n' || c == '\f' ||
        (c == '\r' && !(i + 1 < source.size() && source[i + 1] == '\n'))) {
      ++at.line;
      at.column = 1;
    } else if (c == '\r') {
      // the LF that follows ends the line
    } else if ((c & 0xC0) != 0x80) {
      ++at.column;
    }
  }
  return at;
}

}  // namespace css
