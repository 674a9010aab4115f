#pragma once

#include <string_view>

#include "css/sink.h"
#include "result.h"

namespace css {

// Parses a sheet (CSS Syntax Level 3 with nesting) and hands its pieces to `out`, compacted and,
// with `shorten`, shortened. Iterative: nesting depth is bounded only by memory. Fails, naming
// line and column, on a block, string, comment or url still open at the end of the input.
common::Status parse_sheet(std::string_view source, bool shorten, sink& out);

}  // namespace css
