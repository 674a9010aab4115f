/*
 * Formats the texts of a local server run, its window label and the hostlet arguments.
 */
#include "commands/servers/server_texts.h"

#include <fmt/format.h>

namespace korrin::server {

std::string server_address(std::int32_t port, bool https) {
  return fmt::format("{}://localhost:{}", https ? "https" : "http", port);
}

std::string server_start_message(std::string_view server, std::string_view config,
                                 std::int32_t port, bool https) {
  return fmt::format("Server started: {} - {} at: {}\n", server, config,
                     server_address(port, https));
}

std::string server_window_title(std::string_view server, std::string_view config, std::int32_t port,
                                bool https) {
  return fmt::format("Server: {}-{} at: {}://localhost: {}", server, config,
                     https ? "https" : "http", port);
}

std::string server_window_label(int process_id,
                                const std::function<bool(const std::string&)>& taken) {
  const std::string base = fmt::format("server-{}", process_id);
  std::string label = base;
  // Tries "server-{id}", then "-2", "-3", … until taken refuses one: with "server-7" and
  // "server-7-2" taken, the result is "server-7-3".
  for (int n = 2; taken(label); ++n) label = fmt::format("{}-{}", base, n);
  return label;
}

std::vector<std::string> hostlet_args(const std::string& server_folder, const std::string& config,
                                      bool cache) {
  std::vector<std::string> args = {"-f", server_folder, "-s", config};
  if (cache) args.emplace_back("-a");
  return args;
}

}  // namespace korrin::server
