#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

// How the argument readers name a JSON value they refuse: "null", "boolean `true`",
// "integer `5`", "floating point `80.5`", "string \"a\"", "sequence", "map".
namespace korrin {

std::string describe_value(const nlohmann::ordered_json& value);

// The shortest decimal form that reads back as `value`: "80.5", "80.0", "1e21", "1.5e-7".
std::string shortest_float_text(double value);

// `text` in double quotes, with quote, backslash, NUL, tab, CR and LF escaped and every other
// control, format, separator, unassigned or combining character written as \u{hex}.
std::string quoted_debug_text(std::string_view text);

}  // namespace korrin
