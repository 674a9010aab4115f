#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 decoding that tolerates ill-formed bytes.
namespace common::utf8 {

// Marks an ill-formed sequence in `decoded::code_point`.
inline constexpr char32_t kInvalid = 0xFFFFFFFF;

struct decoded {
  char32_t code_point;  // kInvalid for an ill-formed sequence
  std::size_t length;   // bytes consumed, at least 1
};

// Decodes the character at `pos` (< text.size()). An ill-formed sequence consumes its maximal
// subpart, as the Unicode standard recommends, so each one becomes exactly one U+FFFD.
decoded decode(std::string_view text, std::size_t pos);

bool is_valid(std::string_view text);

// The length of a character at the end of `bytes` that is well-formed so far but unfinished (its
// remaining bytes would follow); 0 when the bytes end on a character boundary or ill-formed.
std::size_t unfinished_tail(std::string_view bytes);

// The text with every ill-formed sequence replaced by U+FFFD.
std::string to_valid(std::string_view bytes);

}  // namespace common::utf8
