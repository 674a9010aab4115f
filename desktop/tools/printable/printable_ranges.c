/* Prints the code point ranges of the characters a quoted value shows as themselves (see
   src/args/printable_utf8proc.cc) as C initialisers, one "{first, last}," a line, from this
   machine's utf8proc. */
#include <stdio.h>
#include <utf8proc.h>

static int prints_as_itself(utf8proc_int32_t c) {
  switch (utf8proc_category(c)) {
    case UTF8PROC_CATEGORY_ZS:
      return c == ' ';
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CO:
    case UTF8PROC_CATEGORY_CN:
      return 0;
    default:
      return utf8proc_get_property(c)->boundclass != UTF8PROC_BOUNDCLASS_EXTEND;
  }
}

int main(void) {
  utf8proc_int32_t start = -1;
  for (utf8proc_int32_t c = 0; c <= 0x110000; ++c) {
    int inside = c <= 0x10FFFF && prints_as_itself(c);
    if (inside && start < 0) start = c;
    if (!inside && start >= 0) {
      printf("{0x%X, 0x%X},\n", (unsigned)start, (unsigned)(c - 1));
      start = -1;
    }
  }
  return 0;
}
