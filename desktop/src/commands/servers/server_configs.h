#pragma once

#include <string_view>
#include <vector>

#include "records/records.h"

// The server configurations of a server folder's `go.json`.
namespace korrin::api {

// The configurations of one `go.json` text, in file order. A text that is not exactly one JSON
// document (a byte-order mark, comments or trailing commas included) or has no `servers` array
// gives none, and so does one nesting deeper than 512 levels; an entry whose port is not a 32-bit
// decimal integer is left out.
std::vector<ServerPackage> parse_server_configs(std::string_view file_text);

// Orders by name (UTF-8 bytes), then port, then https (false first); stable.
void sort_server_packages(std::vector<ServerPackage>& packages);

}  // namespace korrin::api
