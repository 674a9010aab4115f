/*
 * Checks the nesting depth of both texts before parsing anything. It then parses the message,
 * requires an object with a string "op", and attaches a payload only to an invoke message.
 */
#include "shell/page_message.h"

#include "records/json_depth.h"
#include "shell/shell_operations.h"

namespace korrin::shell {

namespace {

constexpr const char* kUnreadable = "the shell cannot read this message";

}  // namespace

common::Result<page_message> read_page_message(std::string_view text,
                                               std::optional<std::string> payload) {
  if (json_nests_deeper_than(text) || (payload && json_nests_deeper_than(*payload))) {
    return common::Error{too_deep_text("the message")};
  }
  auto fields = nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (fields.is_discarded() || !fields.is_object()) return common::Error{kUnreadable};
  const auto op = fields.find("op");
  if (op == fields.end() || !op->is_string()) return common::Error{kUnreadable};
  // fields keeps the whole parsed object, "op" included; the payload stays unparsed text.
  page_message message{.op = op->get<std::string>(), .fields = std::move(fields)};
  if (payload) {
    // Only a command call has a payload beside its message.
    if (find_shell_operation(message.op) != shell_operation::invoke) {
      // An unknown op fails here too, since find_shell_operation then yields nothing, which
      // differs from invoke.
      return common::Error{kUnreadable};
    }
    message.payload = std::move(*payload);
  }
  return message;
}

}  // namespace korrin::shell
