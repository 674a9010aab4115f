#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <mutex>
#include <string>

#include "args/relay/status_events.h"
#include "process.h"
#include "shell/window.h"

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
};

struct ServerRunOptions {
  std::chrono::milliseconds pause = relay::kEventPause;
  std::ostream* out = nullptr;  // where kill failures are written; standard output when null
};

// The started tool, leader of a process group of its own, kept by its window until that window is
// destroyed. The tool is reaped only then, so that closing the window ends this very process and
// its group, never another that could otherwise have been given the id.
class ServerChild {
 public:
  explicit ServerChild(common::Process process) : process_(std::move(process)) {}

  int id() const { return process_.id(); }
  // Only the server's thread reads the pipes; nothing else touches them.
  common::Process& process_for_relay() { return process_; }
  // Whether the tool has ended; never waits, never reaps.
  bool has_exited();
  // Ends the tool when it still runs and every process left in its group, then reaps the tool.
  // Fails with the system's text.
  common::Status stop();

 private:
  std::mutex mutex_;
  common::Process process_;
};

// The server's thread: starts the tool, creates the window "server-{id}" showing the log page,
// relays standard output as "server-status" and standard error as "server-error" through it. A
// failure is sent as "server-error" with "Error: {}\n" to the calling window; a tool whose window
// could not be made is stopped.
void run_server_thread(ServerLaunch launch, const ServerRunOptions& options = {});

// The server window's destroyed handler: stops the tool and its group, writing
// "Could not kill the process {id}" to `out` when that fails.
void kill_server_on_destroy(ServerChild& child, std::ostream& out);

}  // namespace korrin::server
