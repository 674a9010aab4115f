#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "result.h"

namespace korrin::shell {

// One message of a page's bridge: the JSON text of an object naming its operation under "op". A
// command call sends its payload beside it, as the JSON text the page wrote; the command receives
// that text as it is, and nothing on the main thread parses it.
struct page_message {
  std::string op;
  nlohmann::ordered_json fields;
  // A command call's payload text; "null" when the call carries none.
  std::string payload = "null";
};

// Reads what a bridge posted: the message text and, for a command call, its payload text. Arrays
// and objects nesting deeper than the program's JSON limit are refused before either text is
// parsed: whatever handles a value afterwards copies and writes it recursively.
common::Result<page_message> read_page_message(std::string_view text,
                                               std::optional<std::string> payload = std::nullopt);

}  // namespace korrin::shell
