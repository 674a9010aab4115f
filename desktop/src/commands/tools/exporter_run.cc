/*
 * Builds the repository exporter's command line and runs it in one of three modes chosen by the
 * record's flags: `branchmill` with export arguments, `bash -c "npm pack"` in the repository
 * folder, or `branchmill` with no arguments. run_exporter first resolves the tool path and expands
 * the base path, then joins the base and the repo into the folder that both export and pack use.
 * Both output streams are piped and relayed to the window until they end. The done event is sent
 * after that, and only then is the child reaped.
 */
#include "commands/tools/exporter_run.h"

#include <filesystem>
#include <optional>

#include "relay/child_relay.h"
#include "commands/tools/tool_path.h"
#include "text/expand_path.h"
#include "text/utf8_path.h"

namespace korrin::runners {
namespace {

// The shell that runs "npm pack", found by the search for a bare program name.
constexpr const char* kShell = "bash";

}  // namespace

// The fixed pairs come first, then the bare "-s", then the optional flags in the order ftp,
// create, dist, and the branch pair last. For example, with ftp and dist set and branch "main",
// the list ends "-s", "-f", "--dist", "-b", "main".
std::vector<std::string> export_arguments(const ExportArgs& args, const std::string& repo_folder) {
  std::vector<std::string> out = {"-l", repo_folder,   "-h", args.host,        "-u", args.user,
                                  "-w", args.password, "-d", args.destination, "-s"};
  if (args.ftp) out.push_back("-f");
  if (args.create) out.push_back("-c");
  if (args.dist) out.push_back("--dist");
  if (!args.branch.empty()) out.insert(out.end(), {"-b", args.branch});
  return out;
}

void run_exporter(shell::Window& window, const ExportArgs& args, const RunOptions& options) {
  const relay::ToolEvents events("exporter");
  // Each failure before the program starts is sent as the done event, with the message "Error:
  // <failure>\n".
  auto fail = [&](const std::string& failure) {
    relay::send_status(window, events.done, {false, true, start_failure_message(failure)});
  };

  // The path is resolved even in pack mode, so an unknown resource folder stops every mode.
  auto exporter = tool_path(window.app(), "branchmill");
  if (!exporter) return fail(exporter.error());
  auto base = common::expand_path(args.path);
  if (!base) return fail(base.error());
  if (args.repo.empty()) {
    relay::send_status(window, events.error, {false, true, "Need to chose a repo to export"});
    return;
  }
  // This folder is passed as "-l" in export mode and used as the working folder in pack mode.
  const std::string repo_folder =
      common::path_text(common::utf8_path(*base) / common::utf8_path(args.repo));

  common::LaunchOptions launch{.stdout_mode = common::Stdio::pipe,
                               .stderr_mode = common::Stdio::pipe};
  if (args.export_) {
    launch.program = *exporter;
    launch.args = export_arguments(args, repo_folder);
  } else if (args.pack) {
    // The error-code overload of exists does not throw, so a folder that cannot be checked counts
    // as having no package.json.
    std::error_code ignored;
    if (!std::filesystem::exists(common::utf8_path(repo_folder) / "package.json", ignored)) {
      relay::send_status(window, events.done, {false, true, "No package.json found for npm pack"});
      return;
    }
    launch.program = kShell;
    launch.args = {"-c", "npm pack"};
    launch.working_dir = repo_folder;
  } else {
    launch.program = *exporter;
  }

  auto child = common::Process::start(launch);
  if (!child) return fail(child.error());
  // Standard output goes out as status events and standard error as error events, each preceded by
  // options.pause.
  relay::relay_child_output(*child, window, {.event = events.status},
                            relay::StreamRelay{.event = events.error, .error = true},
                            options.pause);
  relay::pause_before_event(options.pause);
  // Done is sent as soon as the output ends, before the child is waited for.
  relay::send_status(window, events.done, {false, false, "Done"});
  (void)child->wait();
}

}  // namespace korrin::runners
