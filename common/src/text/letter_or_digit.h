#pragma once

namespace common {

// Whether the character is a Unicode letter (L*) or number (N*).
bool is_letter_or_digit(char32_t code_point);

}  // namespace common
