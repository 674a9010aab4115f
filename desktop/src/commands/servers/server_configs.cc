/*
 * Reads a server folder's go.json into ServerPackage records. get_server_configs expands the root,
 * reads the file, parses it and sorts the result; any failure along the way gives an empty list.
 * Parsing raises no exception of its own, and entries whose port is unusable are skipped one at a
 * time.
 */
#include "commands/servers/server_configs.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <tuple>

#include "commands/bodies.h"
#include "records/json_depth.h"
#include "records/result_writers.h"
#include "text/expand_path.h"
#include "files/regular_file.h"
#include "text/utf8.h"
#include "text/utf8_path.h"
#include "text/white_space.h"

namespace korrin::api {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The value as compact JSON text with every double quote removed.
std::string unquoted_json_text(const Json& value) {
  // Dropping every quote makes a string and a number read alike: the port "8080" and 8080 both
  // become 8080.
  std::string text = json_text(value);
  std::erase(text, '"');
  return text;
}

// An optional sign and one or more decimal digits, nothing else, within 32 bits.
std::optional<std::int32_t> parse_port(std::string_view text) {
  // from_chars takes no leading '+', so it is stripped here; "+-5" is refused, so that no more
  // than one sign passes.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  std::int32_t port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  // The whole text must be the number. "80x" leaves end short of the text's end and is refused, as
  // are an empty text and a value beyond 32 bits.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return port;
}

const Json& member_or_null(const Json& value, std::string_view key) {
  // A missing member and a value that is not an object both read as null. parse_port then refuses
  // "null", and a name turns into the text "null".
  static const Json kNull;
  if (!value.is_object()) return kNull;
  const auto found = value.find(key);
  return found == value.end() ? kNull : *found;
}

}  // namespace

std::vector<ServerPackage> parse_server_configs(std::string_view file_text) {
  if (file_text.starts_with(kByteOrderMark) || !common::utf8::is_valid(file_text) ||
      json_nests_deeper_than(file_text)) {
    return {};
  }
  // With exceptions off, malformed text yields a discarded value instead of a throw.
  const Json document = Json::parse(file_text, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) return {};
  const Json& servers = member_or_null(document, "servers");
  if (!servers.is_array()) return {};

  std::vector<ServerPackage> packages;
  for (const Json& entry : servers) {
    const auto port = parse_port(unquoted_json_text(member_or_null(entry, "port")));
    if (!port) continue;
    const Json& https = member_or_null(entry, "https");
    // https is true only for the JSON boolean true; the string "true" counts as false.
    packages.push_back({unquoted_json_text(member_or_null(entry, "name")), *port,
                        https.is_boolean() && https.get<bool>()});
  }
  return packages;
}

void sort_server_packages(std::vector<ServerPackage>& packages) {
  std::stable_sort(packages.begin(), packages.end(), [](const auto& a, const auto& b) {
    return std::tie(a.name, a.port, a.https) < std::tie(b.name, b.port, b.https);
  });
}

std::vector<ServerPackage> get_server_configs(const std::string& path, const std::string& server) {
  auto root = common::expand_path(path);
  if (!root) return {};
  // Joined by the platform's rules: a `server` that is an absolute path stands for itself.
  const auto file =
      common::utf8_path(common::trim_white_space(*root)) / common::utf8_path(server) / "go.json";
  // Devices, pipes and files over 16 MiB are no configuration.
  auto text = common::read_regular_file(common::path_text(file));
  if (!text) return {};
  auto packages = parse_server_configs(*text);
  sort_server_packages(packages);
  return packages;
}

}  // namespace korrin::api
