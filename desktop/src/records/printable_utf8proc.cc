#include <utf8proc.h>

#include "records/printable.h"

namespace korrin {

bool prints_as_itself(char32_t code) {
  const auto c = static_cast<utf8proc_int32_t>(code);
  switch (utf8proc_category(c)) {
    case UTF8PROC_CATEGORY_ZS:
      return code == ' ';
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CO:
    case UTF8PROC_CATEGORY_CN:
      return false;
    default:
      // Combining marks would fuse with the quote or the character before them.
      return utf8proc_get_property(c)->boundclass != UTF8PROC_BOUNDCLASS_EXTEND;
  }
}

}  // namespace korrin
