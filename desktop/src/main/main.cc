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
#include "child_keeper.h"
#include "main/configuration.h"
#include "main/dispatch.h"
#include "process.h"
#include "result.h"
#include "shell/app_config.h"
#include "shell/web_processes.h"

namespace korrin {
namespace {

constexpr std::chrono::seconds kEndLimit{10};
constexpr std::chrono::seconds kWebProcessEndLimit{2};

// Every child korrin starts runs under a keeper, which ends the child's tree when korrin ends,
// however it ends.
void keep_children() {
  auto folder = common::executable_dir();
  const std::string keeper = folder ? *folder + "/" + common::kKeeperName : common::kKeeperName;
  if (auto kept = common::keep_children(keeper); !kept) {
    fmt::print(stderr, "korrin: {}: {}; the tools it starts may outlive it\n", keeper,
               kept.error());
  }
}

// Ends what the program started and then the program. WebKit's processes first: nothing else
// ends one that is busy with a page. A server window closed last is ended on another thread; the
// program must not end first and leave that server running. What is still running then, servers
// whose window is open and tool runs, is ended by its keeper. Whatever cannot be ended in time is
// left as it is.
[[noreturn]] void end_program(bool ok) {
  const auto deadline = std::chrono::steady_clock::now() + kEndLimit;
  shell::end_web_processes(kWebProcessEndLimit);
  (void)server::wait_for_server_ends(kEndLimit);
  (void)common::end_kept_children(std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now()));
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(ok ? EXIT_SUCCESS : EXIT_FAILURE);
}

}  // namespace

common::Status main() {
  // The quick commands share one worker per core; every tool run has a thread of its own, so no
  // number of runs in progress keeps a quick command waiting. Never destroyed: the program ends
  // without waiting for what still runs.
  auto* pool = new asio::thread_pool(std::max(1u, std::thread::hardware_concurrency()));
  static const TaskRuntime runtime{
      *pool, [](std::function<void()> work) { std::thread(std::move(work)).detach(); }};
  static const shell::app_config config = configuration();
  keep_children();
  return shell::run_app(
      config, [](shell::Call call) { dispatch_command(std::move(call), runtime); },
      [] {
        fmt::print(stderr, "korrin: lost the connection to the display\n");
        end_program(false);
      });
}

}  // namespace korrin

// The process entry: runs korrin::main on the main thread and turns a failure into status 1.
int main() {
  auto status = korrin::main();
  if (!status) {
    fmt::print(stderr, "error while running the WebKitGTK shell application: {}\n", status.error());
  }
  korrin::end_program(status.ok());
}
