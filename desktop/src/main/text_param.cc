#include "main/text_param.h"

#include "records/decoder_text.h"

namespace korrin {

// Both failures are wrapped by invalid_args_text; e.g. a missing `name` in command `open` gives
// "invalid args `name` for command `open`: command open missing required key name". A non-object
// payload reads as missing.
common::Result<std::string> read_text_param(std::string_view command, std::string_view key,
                                            const nlohmann::ordered_json& payload) {
  const auto* value = find_payload_key(payload, key);
  if (value == nullptr) {
    return common::Error{invalid_args_text(key, command, missing_key_text(command, key))};
  }
  if (!value->is_string()) {
    return common::Error{invalid_args_text(key, command, invalid_type_text(*value, "a string"))};
  }
  return value->get<std::string>();
}

}  // namespace korrin
