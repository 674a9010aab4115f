/*
 * Starts a local server run for a window. The request's path is expanded, the hostlet tool is
 * found, and everything is packed into a ServerLaunch that a thread starter runs. A failure before
 * the thread starts goes back to the calling window as "server-error". Once the thread is started,
 * the window gets "server-done" with the start message.
 */
#include "commands/servers/run_server.h"

#include <fmt/format.h>

#include <exception>
#include <filesystem>
#include <utility>

#include "commands/bodies.h"
#include "relay/run_window.h"
#include "relay/status_events.h"
#include "commands/tools/tool_path.h"
#include "commands/servers/server_texts.h"
#include "text/expand_path.h"
#include "text/utf8_path.h"
#include "text/white_space.h"

namespace korrin::api {
namespace {

void send_failure(shell::Window& window, std::string_view failure) {
  relay::send_status(window, "server-error", {false, false, fmt::format("Error: {}\n", failure)});
}

}  // namespace

void run_server_with(shell::Window& window, const ServerArgs& args,
                     const ThreadStarter& start_thread, const server::ServerRunOptions& options) {
  shell::App& app = window.app();
  auto root = common::expand_path(args.path);
  // Each early return sends one failure and no "server-done".
  if (!root) return send_failure(window, root.error());
  auto tool = runners::tool_path(app, "hostlet");
  if (!tool) return send_failure(window, tool.error());

  server::ServerLaunch launch{
      .app = &app,
      .tool = std::move(tool).value(),
      .server_folder = common::path_text(common::utf8_path(common::trim_white_space(*root)) /
                                         common::utf8_path(args.server)),
      .config = args.config,
      .server = args.server,
      .port = args.port,
      .cache = args.cache,
      .https = args.https,
      .calling_window = window.label(),
      .run = relay::run_of(window),
      .args = {{"path", args.path},
               {"config", args.config},
               {"port", args.port},
               {"server", args.server},
               {"https", args.https},
               {"cache", args.cache}},
  };
  try {
    // The launch is moved into the thread's function, so nothing of it stays here; the options are
    // copied.
    start_thread([launch = std::move(launch), options]() mutable {
      server::run_server_thread(std::move(launch), options);
    });
  } catch (const std::exception& failure) {
    return send_failure(window, failure.what());
  }
  relay::send_status(
      window, "server-done",
      {false, false,
       server::server_start_message(args.server, args.config, args.port, args.https)});
}

void run_server(shell::Window& window, const ServerArgs& args) {
  run_server_with(window, args, server::start_detached);
}

}  // namespace korrin::api
