#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "css/token.h"

namespace css {

// Whether the function is rgb(), rgba(), hsl() or hsla(), in any case.
bool is_color_function(std::string_view name);

// At an rgb(), rgba(), hsl() or hsla() function token at tokens[i] whose arguments name one
// opaque colour exactly (or, for rgba(0,0,0,0), transparent), writes its shortest spelling to
// out, moves i to the closing parenthesis and returns true. Anything else (other syntax, a value
// that is not a whole channel, partial alpha) is left alone and gives false.
bool write_short_color_function(std::string_view source, std::span<const token> tokens,
                                std::size_t& i, std::string& out);

}  // namespace css
