#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

// The texts with which a command refuses its arguments.
namespace korrin {

// "command {command} missing required key {key}"
std::string missing_key_text(std::string_view command, std::string_view key);
// "invalid type: {description of value}, expected {expected}"
std::string invalid_type_text(const nlohmann::ordered_json& value, std::string_view expected);
// "invalid value: {description of value}, expected {expected}"
std::string invalid_value_text(const nlohmann::ordered_json& value, std::string_view expected);
// "invalid args `{key}` for command `{command}`: {decoder_text}"
std::string invalid_args_text(std::string_view key, std::string_view command,
                              std::string_view decoder_text);

// The value under `key` of an object payload, or null when there is none.
const nlohmann::ordered_json* find_payload_key(const nlohmann::ordered_json& payload,
                                               std::string_view key);

}  // namespace korrin
