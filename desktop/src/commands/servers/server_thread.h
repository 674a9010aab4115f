#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "relay/status_events.h"
#include "process/process.h"
#include "shell/window.h"
#include "console/stop_signal.h"

// One local server: the thread that starts `hostlet`, opens its log window and relays its output
// there, and the handler that ends the server when that window is destroyed.
namespace korrin::server {

// What `run_server` hands to the server's thread.
struct ServerLaunch {
  shell::App* app = nullptr;
  std::string tool;  // the path of `hostlet` in the tool folder
  std::string server_folder;
  std::string config;
  std::string server;
  std::int32_t port = 0;
  bool cache = false;
  bool https = false;
  // The label of the window that called `run_server`, which hears of failures.
  std::string calling_window;
  // The run of the `run_server` call, which the failures name.
  std::optional<std::uint64_t> run;
  // The call's argument record, which the server window's run is booked with.
  nlohmann::ordered_json args;
};

// Starts a function on a thread of its own that nobody waits for.
using ThreadStarter = std::function<void(std::function<void()>)>;
// The ThreadStarter of the program: a detached thread.
void start_detached(std::function<void()> work);

struct ServerRunOptions {
  std::chrono::milliseconds pause = relay::kEventPause;
  std::ostream* out = nullptr;  // where kill failures are written; standard output when null
  // Starts the thread that ends a server whose relay has already ended when its window is
  // destroyed; a detached thread when empty.
  ThreadStarter start_thread;
};

// The started tool, leader of a process group of its own, kept by its window until that window is
// destroyed. The tool is reaped only then, so that closing the window ends this very process and
// its tree, never another that could otherwise have been given the id.
class ServerChild : public std::enable_shared_from_this<ServerChild> {
 public:
  explicit ServerChild(common::Process process) : process_(std::move(process)) {}

  int id() const { return process_.id(); }
  // Only the server's thread reads the pipes; nothing else touches them.
  common::Process& process_for_relay() { return process_; }
  // Given when the window is gone: the relay then sends nothing more and returns at once.
  const common::StopSignal& relay_stop() const { return relay_stop_; }
  // Whether the tool has ended; never waits, never reaps.
  bool has_exited();
  // Ends the tool when it still runs and every process of its tree, then reaps the tool; blocks
  // until the tool is gone. Fails with the system's text.
  common::Status stop();

  // The server's thread has done relaying: it ends the server itself when the window is already
  // gone.
  void relay_ended(std::ostream& out);
  // The window is gone: stops the relay, and leaves ending the server to the server's thread while
  // it still relays, or else to a thread that `start_thread` starts. Never waits.
  void window_destroyed(const ThreadStarter& start_thread, std::ostream& out);

 private:
  // Ends the server, writing "Could not kill the process {id}" to `out` when that fails.
  void end(std::ostream& out);

  std::mutex mutex_;  // the process, outside the relay's pipes
  std::mutex state_mutex_;
  bool relaying_ = true;
  bool window_gone_ = false;
  common::StopSignal relay_stop_;
  common::Process process_;
};

// The server's thread: starts the tool, creates the window "server-{id}" showing the log page,
// relays standard output as "server-status" and standard error as "server-error" through it. A
// failure is sent as "server-error" with "Error: {}\n" to the calling window; a tool whose window
// could not be made is stopped.
void run_server_thread(ServerLaunch launch, const ServerRunOptions& options = {});

// The server window's destroyed handler, run on the main thread: stops the relay and has the tool
// and its tree ended and reaped on another thread, which writes "Could not kill the process {id}"
// to `out` when that fails. Returns at once.
void kill_server_on_destroy(ServerChild& child, const ThreadStarter& start_thread,
                            std::ostream& out);

}  // namespace korrin::server
