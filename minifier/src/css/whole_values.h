#pragma once

#include <string>

#include "css/value_rules.h"

namespace css {

// Rewrites an already compacted value as a whole into an equivalent shorter form of its
// property's grammar: "0 1px 0 1px" -> "0 1px" for box sides, "0 0 auto" -> "none" for flex,
// "center center" -> "center" for a background position, "transparent" -> "none" for a
// background. Values holding anything but plain words (functions, strings, escapes, commas,
// slashes, comments, !) stay as they are.
void shorten_whole_value(value_form form, std::string& value);

}  // namespace css
