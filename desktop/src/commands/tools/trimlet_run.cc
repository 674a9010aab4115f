#include "commands/tools/trimlet_run.h"

#include "relay/child_relay.h"

namespace korrin::runners {

std::vector<std::string> trimlet_arguments(const TrimletArgs& args) {
  std::vector<std::string> out;
  if (args.system == "p") {
    out.push_back("-p");
  } else if (args.system == "i") {
    out.push_back("-i");
  }
  if (!args.boot.empty()) out.insert(out.end(), {"--boot", args.boot});
  if (!args.list.empty()) out.insert(out.end(), {"--list", args.list});
  return out;
}

namespace {

// Long enough for trimlet to end its minifier and remove its staging folder when korrin ends.
constexpr std::chrono::milliseconds kTrimletGrace{2000};

}  // namespace

void run_trimlet(shell::Window& window, const TrimletArgs& args, const RunOptions& options) {
  const relay::ToolEvents events("trimlet");
  auto child = start_or_report(window, events.error, "trimlet", trimlet_arguments(args),
                               common::Stdio::pipe, kTrimletGrace);
  if (!child) return;
  relay_both_as_status(*child, window, events.status, options);
  (void)child->try_wait();
  relay::send_status(window, events.done, {false, false, "Done"});
  // The minifier closes its output only as it exits; reaping it here leaves no zombie behind.
  (void)child->wait();
}

}  // namespace korrin::runners
