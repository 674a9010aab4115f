#pragma once

#include <string>
#include <string_view>

namespace css {

// Writes the shortest form of a hex colour given by its digits (3, 4, 6 or 8 of them, no
// escapes): "#FFFFFF" -> "#fff", "#ff0000" -> "red", "#aabbccff" -> "#abc". Returns false, and
// writes nothing, when the digits are no hex colour.
bool write_short_hex_color(std::string_view digits, std::string& out);

// The shorter hex form of a colour keyword ("white" -> "#fff"), or empty when the keyword is no
// named colour or is already the shortest spelling. Keywords compare ASCII case-insensitively.
std::string_view hex_for_color_name(std::string_view name);

}  // namespace css
