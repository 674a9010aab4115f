/*
 * Starts a named tool, located by tool_path, with the given arguments; standard output is piped
 * and standard error is handled as the caller chooses. A start failure can be formatted as an
 * error line. A tool that cannot be located fails with tool_path's text before any process is
 * started.
 */
#include "args/runners/tool_run.h"

#include <fmt/format.h>

#include "args/runners/tool_path.h"

namespace korrin::runners {

common::Result<common::Process> start_tool(shell::App& app, std::string_view name,
                                           std::vector<std::string> args,
                                           common::Stdio stderr_mode) {
  auto program = tool_path(app, name);
  if (!program) return common::Error{program.error()};
  return common::Process::start({.program = std::move(program).value(),
                                 .args = std::move(args),
                                 .stdout_mode = common::Stdio::pipe,
                                 .stderr_mode = stderr_mode});
}

std::string start_failure_message(std::string_view failure) {
  // The trailing newline makes the message a line of its own.
  return fmt::format("Error: {}\n", failure);
}

}  // namespace korrin::runners
