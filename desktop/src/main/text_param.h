#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "result.h"

namespace korrin {

// Reads the text parameter `key` of a call's payload: the JSON string's text, unchanged. Fails with
// the whole rejection text ("invalid args `key` for command `command`: …").
common::Result<std::string> read_text_param(std::string_view command, std::string_view key,
                                            const nlohmann::ordered_json& payload);

}  // namespace korrin
