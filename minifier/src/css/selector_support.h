#pragma once

#include <string_view>

namespace css {

// Whether every browser understands a (compacted) selector list: only type, class, id,
// attribute and universal selectors, combinators and long-standing pseudo-classes. A browser drops
// a whole list for one selector it does not know, so only such lists may be joined.
bool widely_supported_selector(std::string_view selector);

}  // namespace css
