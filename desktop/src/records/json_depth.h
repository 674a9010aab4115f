#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A nesting limit for JSON read from files, checked before the document is parsed: writing,
// copying or comparing a parsed value recurses once per level, so a file of a few hundred
// kilobytes of brackets would overflow the stack.
namespace korrin {

inline constexpr std::size_t kMaxJsonDepth = 512;

// Whether arrays and objects in `text` nest deeper than `limit`. One pass over the text that counts
// brackets outside strings; it does not check that the text is JSON.
bool json_nests_deeper_than(std::string_view text, std::size_t limit = kMaxJsonDepth);

// "the document nests deeper than 512 levels", with `what` in place of "the document".
std::string too_deep_text(std::string_view what = "the document",
                          std::size_t limit = kMaxJsonDepth);

}  // namespace korrin
