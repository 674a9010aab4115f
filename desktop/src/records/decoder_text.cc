/*
 * Builds the refusal texts of argument reading and finds a key in a payload; the texts nest, with
 * invalid_args_text wrapping one of the other three as its decoder_text.
 */
#include "records/decoder_text.h"

#include <fmt/format.h>

#include "records/value_description.h"

namespace korrin {

std::string missing_key_text(std::string_view command, std::string_view key) {
  return fmt::format("command {} missing required key {}", command, key);
}

std::string invalid_type_text(const nlohmann::ordered_json& value, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", describe_value(value), expected);
}

std::string invalid_value_text(const nlohmann::ordered_json& value, std::string_view expected) {
  return fmt::format("invalid value: {}, expected {}", describe_value(value), expected);
}

std::string invalid_args_text(std::string_view key, std::string_view command,
                              std::string_view decoder_text) {
  return fmt::format("invalid args `{}` for command `{}`: {}", key, command, decoder_text);
}

// A payload that is not an object, such as an array or null, gives null just like an absent key;
// the returned pointer refers into payload and stays valid only while payload is alive and
// unchanged.
const nlohmann::ordered_json* find_payload_key(const nlohmann::ordered_json& payload,
                                               std::string_view key) {
  if (!payload.is_object()) return nullptr;
  const auto found = payload.find(key);
  return found == payload.end() ? nullptr : &*found;
}

}  // namespace korrin
