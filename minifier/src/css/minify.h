#pragma once

#include <string>
#include <string_view>

#include "result.h"

// A CSS minifier that never changes what a sheet means.
//   level 0: reprints the parsed sheet compactly;
//   level 1: adds safe value shortening (colours and colour functions, zeros, numbers, times,
//            strings and urls, family names, repeated box sides and keyword forms, implied "*"
//            and repeated selectors, empty rules, last semicolons);
//   level 2: merges duplicate declarations and adjacent same-selector rules where provably safe;
//   level 3: merges adjacent rules with identical bodies.
// Fails, naming the line and column, only on input whose meaning it cannot keep (a block, string,
// comment or url still open at the end of the input).
namespace css {

common::Result<std::string> minify(std::string_view sheet, int level = 1);

}  // namespace css
