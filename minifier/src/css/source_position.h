#pragma once

#include <cstddef>
#include <string_view>

namespace css {

// A 1-based line and column (in characters) of a byte offset.
struct source_position {
  std::size_t line = 1;
  std::size_t column = 1;
};

// Counts lines (LF, CR, CRLF and FF each end one) and UTF-8 characters up to offset.
source_position position_of(std::string_view source, std::size_t offset);

}  // namespace css
