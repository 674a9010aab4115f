#include "main/run_param.h"

#include "records/decoder_text.h"

namespace korrin {

// Absence is not an error: a missing key, or a payload that is not an object, gives an empty
// optional.
common::Result<std::optional<std::uint64_t>> read_run_param(std::string_view command,
                                                            const nlohmann::ordered_json& payload) {
  constexpr std::string_view kKey = "run";
  constexpr std::string_view kKind = "u64";
  const auto* value = find_payload_key(payload, kKey);
  if (value == nullptr) return std::optional<std::uint64_t>{};
  if (value->is_number_unsigned()) return std::optional{value->get<std::uint64_t>()};
  // Unsigned values were taken above, so only negative integers reach here; floats, strings and
  // other kinds fall to the type error below, e.g. -1 gives "invalid value: …, expected u64".
  if (value->is_number_integer()) {
    return common::Error{invalid_args_text(kKey, command, invalid_value_text(*value, kKind))};
  }
  return common::Error{invalid_args_text(kKey, command, invalid_type_text(*value, kKind))};
}

}  // namespace korrin
