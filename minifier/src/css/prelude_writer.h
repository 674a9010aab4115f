#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "css/token.h"

namespace css {

// Writers for the text before a block or the body of a statement. With `shorten` they also take
// the safe shortenings of minification level 1.

// A selector list: no space around "," ">" "+" "~", inside [] and (); [a="b"] -> [a=b].
void write_selector(std::string_view source, std::span<const token> tokens, bool shorten,
                    std::string& out);

// Keyframe selectors: like selectors; from -> 0%, 100% -> to.
void write_keyframe_selector(std::string_view source, std::span<const token> tokens, bool shorten,
                             std::string& out);

// An at-rule's keyword and prelude: no space around "," or inside (), url("x") -> url(x).
void write_at_rule(std::string_view source, std::span<const token> tokens, bool shorten,
                   std::string& out);

// Leaves out selectors that repeat an earlier one of the same list, in `out` from `start`.
void drop_repeated_selectors(std::string& out, std::size_t start);

// Anything not understood: white space runs become one space, nothing else changes.
void write_generic(std::string_view source, std::span<const token> tokens, std::string& out);

}  // namespace css
