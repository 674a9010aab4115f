/*
 * Scans JSON text for bracket depth without parsing it, so over-deep input can be refused before a
 * parser recurses into it.
 */
#include "records/json_depth.h"

#include <fmt/format.h>

namespace korrin {

bool json_nests_deeper_than(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (in_string) {
      // A backslash skips the character after it, so an escaped quote does not end the string.
      if (c == '\\') {
        ++at;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // With limit 2, "[{[" returns true at the third bracket; closers met at depth 0 are ignored.
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

std::string too_deep_text(std::string_view what, std::size_t limit) {
  return fmt::format("{} nests deeper than {} levels", what, limit);
}

}  // namespace korrin
