/*
 * Turns a packer record into `skinrunner` arguments and runs the tool. Standard output is relayed
 * as status, standard error as error lines, and done is sent before the child is reaped.
 */
#include "commands/tools/packer_run.h"

#include "relay/child_relay.h"

namespace korrin::runners {

// The order is: theme, then the flags z, c, b, U, then the package list, then "-e" with its
// credentials. "-f" is passed only together with "-i", so an ifs value without a rimwell value is
// dropped.
std::vector<std::string> packer_arguments(const PackerArgs& args) {
  std::vector<std::string> out = {"-t", args.theme};
  if (args.zip) out.push_back("-z");
  if (args.clean) out.push_back("-c");
  if (args.build) out.push_back("-b");
  if (args.update) out.push_back("-U");
  if (!args.packages.empty()) out.insert(out.end(), {"--package", args.packages});
  if (args.export_) {
    out.insert(out.end(), {"-e", "-h", args.host, "-u", args.user, "-w", args.password});
  }
  if (!args.rimwell.empty()) {
    out.insert(out.end(), {"-i", args.rimwell});
    if (!args.ifs.empty()) out.insert(out.end(), {"-f", args.ifs});
  }
  return out;
}

void run_packer(shell::Window& window, const PackerArgs& args, const RunOptions& options) {
  const relay::ToolEvents events("theme");
  auto child = start_or_report(window, events.error, "skinrunner", packer_arguments(args));
  if (!child) return;
  relay::relay_child_output(
      *child, window,
      {.event = events.status}, relay::StreamRelay{.event = events.error, .error = true},
      options.pause);
  // The done event gets the same pause as each relayed event.
  relay::pause_before_event(options.pause);
  relay::send_status(window, events.done, {false, false, "Done"});
  (void)child->wait();
}

}  // namespace korrin::runners
