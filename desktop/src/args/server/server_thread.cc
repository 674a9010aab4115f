#include "args/server/server_thread.h"

#include <fmt/format.h>

#include <iostream>
#include <memory>
#include <utility>

#include "args/relay/child_relay.h"
#include "args/server/server_texts.h"

namespace korrin::server {
namespace {

constexpr std::string_view kPage = "servers/server.html";
constexpr std::string_view kStatusEvent = "server-status";
constexpr std::string_view kErrorEvent = "server-error";
constexpr std::string_view kCursorUp = "[2A";

void report_failure(shell::App& app, const std::string& calling_window, std::string_view failure) {
  if (auto window = app.window(calling_window)) {
    relay::send_status(*window, kErrorEvent, {false, false, fmt::format("Error: {}\n", failure)});
  }
}

}  // namespace

bool ServerChild::has_exited() {
  std::lock_guard lock(mutex_);
  return process_.has_exited();
}

common::Status ServerChild::stop() {
  std::lock_guard lock(mutex_);
  // Ends what is left of the group even when the tool has exited by itself: a child it started
  // may still hold its output open. Nothing reaps the tool before this, so its group's id cannot
  // have passed to another process.
  if (auto killed = process_.kill_group(); !killed) return killed;
  if (auto reaped = process_.wait(); !reaped) return common::Error{reaped.error()};
  return common::Ok{};
}

void kill_server_on_destroy(ServerChild& child, std::ostream& out) {
  if (!child.stop())
    out << fmt::format("Could not kill the process {}\n", child.id()) << std::flush;
}

void run_server_thread(ServerLaunch launch, const ServerRunOptions& options) {
  shell::App& app = *launch.app;
  auto started = common::Process::start({
      .program = launch.tool,
      .args = hostlet_args(launch.server_folder, launch.config, launch.cache),
      .stdout_mode = common::Stdio::pipe,
      .stderr_mode = common::Stdio::pipe,
      .own_group = true,
  });
  if (!started) {
    report_failure(app, launch.calling_window, started.error());
    return;
  }
  auto child = std::make_shared<ServerChild>(std::move(started).value());

  shell::WindowOptions window_options;
  window_options.label = server_window_label(
      child->id(), [&app](const std::string& label) { return app.window(label) != nullptr; });
  window_options.page = std::string(kPage);
  window_options.title =
      server_window_title(launch.server, launch.config, launch.port, launch.https);
  window_options.width = 1024;
  window_options.height = 800;
  std::ostream* out = options.out != nullptr ? options.out : &std::cout;
  auto window =
      app.create_window(window_options, [child, out] { kill_server_on_destroy(*child, *out); });
  if (!window) {
    // Nothing else would ever stop a server without a window.
    (void)child->stop();
    report_failure(app, launch.calling_window, window.error());
    return;
  }

  common::Process& process = child->process_for_relay();
  relay::relay_child_output(
      process, **window,
      relay::StreamRelay::chunks(std::string(kStatusEvent), {.cursor_up = std::string(kCursorUp)}),
      relay::StreamRelay::chunks(std::string(kErrorEvent), {.cursor_up = std::string(kCursorUp)}),
      options.pause);
  (void)child->has_exited();
  process.stdout_pipe().close();
  process.stderr_pipe().close();
}

}  // namespace korrin::server
