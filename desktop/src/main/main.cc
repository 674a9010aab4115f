// The desktop program korrin: builds the application from its compiled-in configuration, hands
// the pages' command calls to the dispatcher, and runs the window event loop until the last
// window has closed.
#include <fmt/core.h>

#include <algorithm>
#include <asio/thread_pool.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

#include "args/server/server_ends.h"
#include "main/configuration.h"
#include "main/dispatch.h"
#include "result.h"
#include "shell/app_config.h"

namespace korrin {

constexpr std::chrono::seconds kServerEndLimit{10};

common::Status main() {
  // The quick commands share one worker per core; every tool run has a thread of its own, so no
  // number of runs in progress keeps a quick command waiting. Never destroyed: the program ends
  // without waiting for what still runs.
  auto* pool = new asio::thread_pool(std::max(1u, std::thread::hardware_concurrency()));
  static const TaskRuntime runtime{
      *pool, [](std::function<void()> work) { std::thread(std::move(work)).detach(); }};
  static const shell::app_config config = configuration();
  auto status =
      shell::run_app(config, [](shell::Call call) { dispatch_command(std::move(call), runtime); });
  // A server window closed last is ended on another thread; the program must not end first and
  // leave that server running. A tree that cannot be ended in time is left as it is.
  (void)server::wait_for_server_ends(kServerEndLimit);
  return status;
}

}  // namespace korrin

// The process entry: runs korrin::main on the main thread and turns a failure into status 1.
int main() {
  auto status = korrin::main();
  if (!status) {
    fmt::print(stderr, "error while running the WebKitGTK shell application: {}\n", status.error());
  }
  std::fflush(stdout);
  std::fflush(stderr);
  // Ends at once: tool runs and server threads still running are left to themselves.
  std::_Exit(status ? EXIT_SUCCESS : EXIT_FAILURE);
}
