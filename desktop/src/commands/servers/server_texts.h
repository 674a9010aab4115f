#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// What a local server run shows and passes: its address, its texts, its window label and the
// command line of `hostlet`.
namespace korrin::server {

// "http://localhost:{port}", or https.
std::string server_address(std::int32_t port, bool https);

// "Server started: {server} - {config} at: {address}\n"
std::string server_start_message(std::string_view server, std::string_view config,
                                 std::int32_t port, bool https);

// "Server: {server}-{config} at: http://localhost: {port}" (a space after the colon), or https.
std::string server_window_title(std::string_view server, std::string_view config, std::int32_t port,
                                bool https);

// "server-{id}", or "server-{id}-2", "-3", … when `taken` says a window already has it.
std::string server_window_label(int process_id,
                                const std::function<bool(const std::string&)>& taken);

// "-f", the server folder, "-s", the config, and "-a" when cached.
std::vector<std::string> hostlet_args(const std::string& server_folder, const std::string& config,
                                      bool cache);

}  // namespace korrin::server
