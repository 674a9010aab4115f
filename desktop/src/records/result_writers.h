#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/records.h"

// JSON forms of the result records (members in field order) and of the event payload.
namespace korrin {

nlohmann::ordered_json package_to_json(const Package& package);
nlohmann::ordered_json server_package_to_json(const ServerPackage& package);
nlohmann::ordered_json trimlet_lists_to_json(const TrimletLists& lists);
nlohmann::ordered_json packages_to_json(const std::vector<Package>& packages);
nlohmann::ordered_json server_packages_to_json(const std::vector<ServerPackage>& packages);

// Appends {"update":…,"error":…,"message":"…"} with no space anywhere, then "up" and "hidden"
// when they are not 0.
void write_status_payload_json(const StatusPayload& payload, std::string& out);
std::string status_payload_json(const StatusPayload& payload);
// Adds the member "run" after the others of a payload's JSON text: {…,"message":"…","run":7}.
void add_run_member(std::string& payload_json, std::uint64_t run);

// Compact JSON text of a value; bytes that are not UTF-8 become U+FFFD instead of failing.
std::string json_text(const nlohmann::ordered_json& value);

}  // namespace korrin
