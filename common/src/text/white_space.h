#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace common {

// Whether the character has the Unicode White_Space property.
bool is_white_space(char32_t code_point);

// The pieces between runs of white space, in order; empty pieces are dropped. Ill-formed UTF-8
// bytes are not white space and stay inside their piece.
std::vector<std::string> split_white_space(std::string_view text);

// The text without white space at either end.
std::string_view trim_white_space(std::string_view text);

}  // namespace common
