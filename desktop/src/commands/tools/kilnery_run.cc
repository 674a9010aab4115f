/*
 * Runs the `kilnery` tool in two ways, both started through start_or_report. Package mode relays
 * both streams as status and sends done itself. Build mode relays only standard output, leaves
 * standard error inherited, and returns whether the tool started, so that its caller can send
 * done.
 */
#include "commands/tools/kilnery_run.h"

#include "relay/child_relay.h"

namespace korrin::runners {

// When both build flags are set, only "--build-sablon" is passed; when neither is set, only the
// three credential pairs are.
std::vector<std::string> package_arguments(const PackageBuilderArgs& args) {
  std::vector<std::string> out = {"-h", args.host, "-u", args.user, "-w", args.password};
  if (args.build_sablon) {
    out.push_back("--build-sablon");
  } else if (args.build_oriel) {
    out.push_back("--build-oriel");
  }
  return out;
}

// Every pair is passed even when its value is empty; "-r" is appended last, and only for a
// release.
std::vector<std::string> build_arguments(const SablBuilderArgs& args) {
  std::vector<std::string> out = {"-h", args.host,   "-u",       args.user,  "-w", args.password,
                                  "-i", args.ifs,    "-t",       args.build, "-b", args.bin,
                                  "-d", args.deploy, "--target", args.target};
  if (args.release) out.push_back("-r");
  return out;
}

void run_package(shell::Window& window, const PackageBuilderArgs& args, const RunOptions& options) {
  const relay::ToolEvents events("kilnery");
  auto child = start_or_report(window, events.error, "kilnery", package_arguments(args));
  if (!child) return;
  relay_both_as_status(*child, window, events.status, options);
  (void)child->wait();
  // Done follows the wait, so the page sees it only after the tool has exited.
  relay::send_status(window, events.done, {false, false, "Done"});
}

bool run_build(shell::Window& window, const SablBuilderArgs& args, const RunOptions& options) {
  const relay::ToolEvents events("kilnery");
  auto child = start_or_report(window, events.error, "kilnery", build_arguments(args),
                               common::Stdio::inherit);
  if (!child) return false;
  // No relay is given for standard error because it is inherited, not piped.
  relay::relay_child_output(
      *child, window,
      {.event = events.status, .report_read_errors = true}, std::nullopt, options.pause);
  (void)child->wait();
  // True means only that the tool started, not that it succeeded.
  return true;
}

}  // namespace korrin::runners
