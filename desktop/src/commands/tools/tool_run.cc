/*
 * Helpers the tool runners share. start_tool resolves the tool's path and launches it with
 * standard output piped. start_or_report wraps start_tool and turns a start failure into an event.
 * relay_both_as_status sends both output streams under one event name.
 */
#include "commands/tools/tool_run.h"

#include <fmt/format.h>

#include "relay/child_relay.h"
#include "commands/tools/tool_path.h"

namespace korrin::runners {

common::Result<common::Process> start_tool(shell::App& app, std::string_view name,
                                           std::vector<std::string> args,
                                           common::Stdio stderr_mode,
                                           std::chrono::milliseconds grace) {
  auto program = tool_path(app, name);
  // The error is re-wrapped because the path result and the process result have different types.
  if (!program) return common::Error{program.error()};
  return common::Process::start({.program = std::move(program).value(),
                                 .args = std::move(args),
                                 .stdout_mode = common::Stdio::pipe,
                                 .stderr_mode = stderr_mode,
                                 .grace = grace});
}

std::string start_failure_message(std::string_view failure) {
  // The trailing newline ends the message as a log line; for example, the failure "not found"
  // becomes "Error: not found\n".
  return fmt::format("Error: {}\n", failure);
}

std::optional<common::Process> start_or_report(shell::Window& window, std::string_view error_event,
                                               std::string_view name, std::vector<std::string> args,
                                               common::Stdio stderr_mode,
                                               std::chrono::milliseconds grace) {
  auto child = start_tool(window.app(), name, std::move(args), stderr_mode, grace);
  if (!child) {
    // The event name is the caller's choice, so the caller only needs to return on an empty
    // optional.
    relay::send_status(window, error_event, {false, false, start_failure_message(child.error())});
    return std::nullopt;
  }
  return std::move(child).value();
}

void relay_both_as_status(common::Process& child, shell::Window& window,
                          const std::string& status_event, const RunOptions& options) {
  // The same event name is given to both relays, so standard error lines look like status lines to
  // the page.
  relay::relay_child_output(child, window, {.event = status_event}, relay::StreamRelay{status_event},
                            options.pause);
}

}  // namespace korrin::runners
