#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "result.h"

namespace korrin {

// Reads the optional `run` of a tool command's payload: the number the page gives the call, which
// every event of the run carries back. Nothing when the key is absent; fails with the whole
// rejection text when it is not an integer from 0 to 2^64 - 1.
common::Result<std::optional<std::uint64_t>> read_run_param(std::string_view command,
                                                            const nlohmann::ordered_json& payload);

}  // namespace korrin
