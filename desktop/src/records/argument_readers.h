/*
 * Declares the per-record entry points that argument_readers.cc generates from its field tables. A
 * command reads its arguments through *_from_invoke, which finds the key in the payload and hands
 * the value to *_from_value; that passes an object straight to *_from_object, or reads an array by
 * position. Errors pass up unchanged until from_invoke wraps them in the invalid-args text.
 */
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "records/records.h"
#include "result.h"

// Readers of the seven argument records. `*_from_invoke` reads the record under `key` of a call's
// payload and fails with the whole rejection text; `*_from_value` and `*_from_object` fail with the
// decoder text; `*_field_from_key` gives a field's position, or nothing for a key to pass over.
namespace korrin {

// A payload without `key`, or one that is not an object, fails as a missing key; any decoder error
// gets the prefix "invalid args `key` for command `command`: ".
common::Result<ThemeArgs> theme_args_from_invoke(std::string_view command, std::string_view key,
                                                 const nlohmann::ordered_json& payload);
// Accepts an object or an array; anything else fails as "invalid type: …, expected struct
// ThemeArgs".
common::Result<ThemeArgs> theme_args_from_value(const nlohmann::ordered_json& value);
// Meant for objects, as from_value hands it only those; keys not in the table are passed over, and
// after the walk the first absent field in table order fails as "missing field `name`".
common::Result<ThemeArgs> theme_args_from_object(const nlohmann::ordered_json& object);
// Exact match only: "path" gives 0, "name" gives 1, and "Path" gives nothing.
std::optional<std::size_t> theme_args_field_from_key(std::string_view key);

common::Result<ExportArgs> export_args_from_invoke(std::string_view command, std::string_view key,
                                                   const nlohmann::ordered_json& payload);
common::Result<ExportArgs> export_args_from_value(const nlohmann::ordered_json& value);
common::Result<ExportArgs> export_args_from_object(const nlohmann::ordered_json& object);
std::optional<std::size_t> export_args_field_from_key(std::string_view key);

common::Result<PackerArgs> packer_args_from_invoke(std::string_view command, std::string_view key,
                                                   const nlohmann::ordered_json& payload);
common::Result<PackerArgs> packer_args_from_value(const nlohmann::ordered_json& value);
common::Result<PackerArgs> packer_args_from_object(const nlohmann::ordered_json& object);
std::optional<std::size_t> packer_args_field_from_key(std::string_view key);

common::Result<ServerArgs> server_args_from_invoke(std::string_view command, std::string_view key,
                                                   const nlohmann::ordered_json& payload);
common::Result<ServerArgs> server_args_from_value(const nlohmann::ordered_json& value);
common::Result<ServerArgs> server_args_from_object(const nlohmann::ordered_json& object);
std::optional<std::size_t> server_args_field_from_key(std::string_view key);

// TrimletArgs alone has no *_field_from_key here.
common::Result<TrimletArgs> trimlet_args_from_invoke(std::string_view command, std::string_view key,
                                                     const nlohmann::ordered_json& payload);
common::Result<TrimletArgs> trimlet_args_from_value(const nlohmann::ordered_json& value);
common::Result<TrimletArgs> trimlet_args_from_object(const nlohmann::ordered_json& object);

common::Result<SablBuilderArgs> sabl_builder_args_from_invoke(
    std::string_view command, std::string_view key, const nlohmann::ordered_json& payload);
common::Result<SablBuilderArgs> sabl_builder_args_from_value(const nlohmann::ordered_json& value);
common::Result<SablBuilderArgs> sabl_builder_args_from_object(const nlohmann::ordered_json& object);
std::optional<std::size_t> sabl_builder_args_field_from_key(std::string_view key);

common::Result<PackageBuilderArgs> package_builder_args_from_invoke(
    std::string_view command, std::string_view key, const nlohmann::ordered_json& payload);
common::Result<PackageBuilderArgs> package_builder_args_from_value(
    const nlohmann::ordered_json& value);
common::Result<PackageBuilderArgs> package_builder_args_from_object(
    const nlohmann::ordered_json& object);
std::optional<std::size_t> package_builder_args_field_from_key(std::string_view key);

}  // namespace korrin
