#include "args/server/server_thread.h"

#include <fmt/format.h>

#include <exception>
#include <iostream>
#include <memory>
#include <thread>
#include <utility>

#include "args/relay/child_relay.h"
#include "args/relay/run_window.h"
#include "args/server/server_ends.h"
#include "args/server/server_texts.h"

namespace korrin::server {
namespace {

constexpr std::string_view kPage = "servers/server.html";
constexpr std::string_view kStatusEvent = "server-status";
constexpr std::string_view kErrorEvent = "server-error";

void report_failure(const ServerLaunch& launch, std::string_view failure) {
  auto window = launch.app->window(launch.calling_window);
  if (!window) return;
  const StatusPayload payload{false, false, fmt::format("Error: {}\n", failure)};
  if (!launch.run) return relay::send_status(*window, kErrorEvent, payload);
  relay::RunWindow run_window(*window, *launch.run);
  relay::send_status(run_window, kErrorEvent, payload);
}

}  // namespace

void start_detached(std::function<void()> work) {
  std::thread(std::move(work)).detach();
}

bool ServerChild::has_exited() {
  std::lock_guard lock(mutex_);
  return process_.has_exited();
}

common::Status ServerChild::stop() {
  std::lock_guard lock(mutex_);
  // Ends what is left of the tree even when the tool has exited by itself: a child it started
  // may still hold its output open. Nothing reaps the tool before this, so its ids cannot have
  // passed to another process.
  if (auto killed = process_.kill_tree(); !killed) return killed;
  if (auto reaped = process_.wait(); !reaped) return common::Error{reaped.error()};
  return common::Ok{};
}

void ServerChild::end(std::ostream& out) {
  if (!stop()) out << fmt::format("Could not kill the process {}\n", id()) << std::flush;
  server_end_finished();
}

void ServerChild::relay_ended(std::ostream& out) {
  {
    std::lock_guard lock(state_mutex_);
    relaying_ = false;
    if (!window_gone_) return;
  }
  end(out);
}

void ServerChild::window_destroyed(const ThreadStarter& start_thread, std::ostream& out) {
  relay_stop_.give();
  server_end_began();  // finished by end(), on whichever thread ends the server
  {
    std::lock_guard lock(state_mutex_);
    window_gone_ = true;
    if (relaying_) return;
  }
  try {
    start_thread([self = shared_from_this(), &out] { self->end(out); });
  } catch (const std::exception&) {
    // Without a thread to wait on, the tree is still ended; the tool is reaped with the program.
    std::lock_guard lock(mutex_);
    if (!process_.kill_tree()) {
      out << fmt::format("Could not kill the process {}\n", id()) << std::flush;
    }
    server_end_finished();
  }
}

void kill_server_on_destroy(ServerChild& child, const ThreadStarter& start_thread,
                            std::ostream& out) {
  child.window_destroyed(start_thread, out);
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
    report_failure(launch, started.error());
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
  ThreadStarter start_thread = options.start_thread ? options.start_thread : start_detached;
  auto window = app.create_window(window_options, [child, start_thread, out] {
    kill_server_on_destroy(*child, start_thread, *out);
  });
  if (!window) {
    // Nothing else would ever stop a server without a window.
    (void)child->stop();
    report_failure(launch, window.error());
    return;
  }

  common::Process& process = child->process_for_relay();
  relay::relay_child_output(
      process, **window,
      {.event = std::string(kStatusEvent)}, relay::StreamRelay{std::string(kErrorEvent)},
      options.pause, &child->relay_stop());
  (void)child->has_exited();
  // Before the pipes close: a tool that writes into a closed pipe ends, and the processes it
  // started would pass to another parent before the tree is walked.
  child->relay_ended(*out);
  process.stdout_pipe().close();
  process.stderr_pipe().close();
}

}  // namespace korrin::server
