#pragma once

#include <fmt/format.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "records/decoder_text.h"
#include "result.h"

// One reader for every argument record, driven by a table of its fields. A record is read from a
// JSON object (fields by name, unknown keys passed over) or from a JSON array (fields by position).
namespace korrin::record_reader {

using Json = nlohmann::ordered_json;

// The short name of the signed 32-bit integer type in refusal texts.
inline constexpr std::string_view kIntegerTypeName = "i32";

template <class Record>
using Member = std::variant<std::string Record::*, bool Record::*, std::int32_t Record::*,
                            std::vector<std::string> Record::*>;

template <class Record>
struct Field {
  std::string_view name;
  Member<Record> member;
};

template <class Record, std::size_t N>
struct Shape {
  std::string_view name;  // "ThemeArgs"
  std::array<Field<Record>, N> fields;
};

// Reads one value into a field; gives the refusal text when the value is of the wrong kind.
inline std::optional<std::string> read_into(const Json& value, std::string& out) {
  if (!value.is_string()) return invalid_type_text(value, "a string");
  out = value.get_ref<const std::string&>();
  return std::nullopt;
}

inline std::optional<std::string> read_into(const Json& value, bool& out) {
  if (!value.is_boolean()) return invalid_type_text(value, "a boolean");
  out = value.get<bool>();
  return std::nullopt;
}

inline std::optional<std::string> read_into(const Json& value, std::int32_t& out) {
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(kMax))
      return invalid_value_text(value, kIntegerTypeName);
    out = static_cast<std::int32_t>(number);
    return std::nullopt;
  }
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (number < kMin || number > kMax) return invalid_value_text(value, kIntegerTypeName);
    out = static_cast<std::int32_t>(number);
    return std::nullopt;
  }
  return invalid_type_text(value, kIntegerTypeName);
}

inline std::optional<std::string> read_into(const Json& value, std::vector<std::string>& out) {
  if (!value.is_array()) return invalid_type_text(value, "a sequence");
  std::vector<std::string> items;
  items.reserve(value.size());
  for (const auto& element : value) {
    if (auto error = read_into(element, items.emplace_back())) return error;
  }
  out = std::move(items);
  return std::nullopt;
}

template <class Record>
std::optional<std::string> read_field(const Json& value, const Field<Record>& field,
                                      Record& record) {
  return std::visit([&](auto member) { return read_into(value, record.*member); }, field.member);
}

// The position of the field named exactly `key`, or nothing for a key to pass over.
template <class Record, std::size_t N>
std::optional<std::size_t> field_from_key(const Shape<Record, N>& shape, std::string_view key) {
  for (std::size_t i = 0; i < N; ++i) {
    if (shape.fields[i].name == key) return i;
  }
  return std::nullopt;
}

template <class Record, std::size_t N>
common::Result<Record> from_object(const Shape<Record, N>& shape, const Json& object) {
  Record record;
  std::array<bool, N> set{};
  // Values are read during the walk; missing fields are looked for after it.
  for (const auto& [key, value] : object.items()) {
    const auto position = field_from_key(shape, key);
    if (!position) continue;
    if (auto error = read_field(value, shape.fields[*position], record)) {
      return common::Error{std::move(*error)};
    }
    set[*position] = true;
  }
  for (std::size_t i = 0; i < N; ++i) {
    if (!set[i]) return common::Error{fmt::format("missing field `{}`", shape.fields[i].name)};
  }
  return record;
}

template <class Record, std::size_t N>
common::Result<Record> from_value(const Shape<Record, N>& shape, const Json& value) {
  if (value.is_object()) return from_object(shape, value);
  if (!value.is_array()) {
    return common::Error{invalid_type_text(value, fmt::format("struct {}", shape.name))};
  }
  Record record;
  for (std::size_t i = 0; i < N; ++i) {
    if (value.size() <= i) {
      return common::Error{
          fmt::format("invalid length {}, expected struct {} with {} elements", i, shape.name, N)};
    }
    if (auto error = read_field(value[i], shape.fields[i], record)) {
      return common::Error{std::move(*error)};
    }
  }
  if (value.size() > N) {
    return common::Error{
        fmt::format("invalid length {}, expected fewer elements in array", value.size())};
  }
  return record;
}

// Reads the record under `key` of the payload; the error is the whole rejection text.
template <class Record, std::size_t N>
common::Result<Record> from_invoke(const Shape<Record, N>& shape, std::string_view command,
                                   std::string_view key, const Json& payload) {
  const Json* value = find_payload_key(payload, key);
  if (value == nullptr) {
    return common::Error{invalid_args_text(key, command, missing_key_text(command, key))};
  }
  auto record = from_value(shape, *value);
  if (!record) return common::Error{invalid_args_text(key, command, record.error())};
  return record;
}

}  // namespace korrin::record_reader
