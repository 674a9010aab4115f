// The desktop program korrin: builds the application from its compiled-in configuration, hands
// the pages' command calls to the dispatcher, and runs the window event loop until the last
// window has closed.
#include <fmt/core.h>

#include <algorithm>
#include <asio/thread_pool.hpp>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "main/configuration.h"
#include "main/dispatch.h"
#include "result.h"
#include "shell/app_config.h"

namespace korrin {

common::Status main() {
  // The task runtime: one worker per core. Never destroyed, since destroying it would wait for
  // tool runs that the program leaves running when it ends.
  auto* pool = new asio::thread_pool(std::max(1u, std::thread::hardware_concurrency()));
  static const shell::app_config config = configuration();
  return shell::run_app(config,
                        [pool](shell::Call call) { dispatch_command(std::move(call), *pool); });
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
