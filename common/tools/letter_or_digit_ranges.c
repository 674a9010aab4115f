/* Prints the code point ranges of the Unicode letters and numbers as C initialisers, one
   "{first, last}," a line, from this machine's utf8proc. */
#include <stdio.h>
#include <utf8proc.h>

static int is_letter_or_digit(utf8proc_int32_t c) {
  switch (utf8proc_category(c)) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
      return 1;
    default:
      return 0;
  }
}

int main(void) {
  utf8proc_int32_t start = -1;
  for (utf8proc_int32_t c = 0; c <= 0x110000; ++c) {
    int inside = c <= 0x10FFFF && is_letter_or_digit(c);
    if (inside && start < 0) start = c;
    if (!inside && start >= 0) {
      printf("{0x%X, 0x%X},\n", (unsigned)start, (unsigned)(c - 1));
      start = -1;
    }
  }
  return 0;
}
