#pragma once

#include <string>
#include <string_view>

namespace korrin::relay {

// Turns pieces of a byte stream into text without breaking a character that a piece boundary
// splits: an unfinished character at a piece's end waits for the next piece. Bytes that can never
// form a character become U+FFFD.
class Utf8Carry {
 public:
  // The text of `bytes` after what was held, less an unfinished character at the end.
  std::string take(std::string_view bytes);
  // What is still held, as text (an unfinished character at the end of the stream is ill-formed).
  std::string flush();

 private:
  std::string held_;
};

}  // namespace korrin::relay
