/*
 * Turns the result records into ordered JSON whose members follow field order, and writes a status
 * payload's JSON text by hand into a string. add_run_member then splices a run number into such
 * text before it is sent, and json_text prints any built value compactly.
 */
#include "records/result_writers.h"

#include <string>

#include "records/json_string.h"

namespace korrin {

nlohmann::ordered_json package_to_json(const Package& package) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  object["name"] = package.name;
  return object;
}

nlohmann::ordered_json server_package_to_json(const ServerPackage& package) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  object["name"] = package.name;
  object["port"] = package.port;
  object["https"] = package.https;
  return object;
}

nlohmann::ordered_json trimlet_lists_to_json(const TrimletLists& lists) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  object["i_list"] = lists.i_list;
  object["p_list"] = lists.p_list;
  object["p_boot"] = lists.p_boot;
  return object;
}

nlohmann::ordered_json packages_to_json(const std::vector<Package>& packages) {
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const auto& package : packages) array.push_back(package_to_json(package));
  return array;
}

nlohmann::ordered_json server_packages_to_json(const std::vector<ServerPackage>& packages) {
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const auto& package : packages) array.push_back(server_package_to_json(package));
  return array;
}

void write_status_payload_json(const StatusPayload& payload, std::string& out) {
  // The 64 spare bytes hold the fixed keys and the numbers; escapes in the message can still make
  // the string grow.
  out.reserve(out.size() + payload.message.size() + 64);
  out += "{\"update\":";
  out += payload.update ? "true" : "false";
  out += ",\"error\":";
  out += payload.error ? "true" : "false";
  out += ",\"message\":";
  append_json_string(out, payload.message);
  // A zero "up" or "hidden" is left out, so a plain line carries only three members.
  if (payload.up != 0) out += ",\"up\":" + std::to_string(payload.up);
  if (payload.hidden != 0) out += ",\"hidden\":" + std::to_string(payload.hidden);
  out += '}';
}

std::string status_payload_json(const StatusPayload& payload) {
  std::string out;
  write_status_payload_json(payload, out);
  return out;
}

void add_run_member(std::string& payload_json, std::uint64_t run) {
  // Only text that ends in '}' gets the member; anything else stays as it is.
  if (payload_json.empty() || payload_json.back() != '}') return;
  payload_json.pop_back();
  // "{}" becomes {"run":7} with no comma, while {"update":false,…} becomes
  // {"update":false,…,"run":7}.
  if (payload_json != "{") payload_json += ',';
  payload_json += "\"run\":" + std::to_string(run) + '}';
}

std::string json_text(const nlohmann::ordered_json& value) {
  // Indent -1 writes no newlines or spaces, and ensure_ascii false keeps non-ASCII characters as
  // UTF-8 bytes.
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace korrin
