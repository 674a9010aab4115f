#pragma once

#include <string>
#include <string_view>

namespace korrin {

// Appends `text` as a JSON string: quote and backslash escaped, \b \f \n \r \t for those bytes,
// \u00xx (lower-case) for the other bytes below 0x20, every other byte unchanged. Never fails,
// whatever the bytes are.
void append_json_string(std::string& out, std::string_view text);

}  // namespace korrin
