#pragma once

#include <span>
#include <string>
#include <string_view>

#include "css/token.h"
#include "css/value_rules.h"

namespace css {

// Writes a declaration's value (without "!important") compactly, shortened as the rules allow.
void write_value(std::string_view source, std::span<const token> tokens, const value_rules& rules,
                 std::string& out);

// At a url( function token at tokens[i] holding one quoted string that needs no quotes, sets
// text to url(x), moves i to the closing parenthesis and returns true.
bool write_unquoted_url(std::string_view source, std::span<const token> tokens, std::size_t& i,
                        std::string& text);

}  // namespace css
