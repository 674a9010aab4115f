/*
 * Answers from utf8proc's general category: the five letter categories and the three number
 * categories count, any other does not, and values past U+10FFFF are refused before the call.
 */
#include <utf8proc.h>

#include "text/letter_or_digit.h"

namespace common {

bool is_letter_or_digit(char32_t c) {
  if (c > 0x10FFFF) return false;
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
      return true;
    default:
      return false;
  }
}

}  // namespace common
