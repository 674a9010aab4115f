#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "relay/status_events.h"
#include "process/process.h"
#include "result.h"
#include "shell/window.h"

// What the tool runners share: how a tool is started and how a run that cannot start is told.
namespace korrin::runners {

struct RunOptions {
  // The pause before each status and error event; tests set it to zero.
  std::chrono::milliseconds pause = relay::kEventPause;
};

// Starts the named tool from the tool folder with piped standard output and the given standard
// error, in the program's own working folder. A tool that tidies up when asked to end is given
// `grace` for it when korrin ends.
common::Result<common::Process> start_tool(shell::App& app, std::string_view name,
                                           std::vector<std::string> args,
                                           common::Stdio stderr_mode = common::Stdio::pipe,
                                           std::chrono::milliseconds grace = {});

// The message of the event that reports a tool that could not be started.
std::string start_failure_message(std::string_view failure);

// Starts the tool as start_tool does; one that cannot be started is told as `error_event` and
// nothing is returned.
std::optional<common::Process> start_or_report(shell::Window& window, std::string_view error_event,
                                               std::string_view name, std::vector<std::string> args,
                                               common::Stdio stderr_mode = common::Stdio::pipe,
                                               std::chrono::milliseconds grace = {});

// Relays both output streams as `status_event` chunks, standard error after standard output;
// returns once both have ended.
void relay_both_as_status(common::Process& child, shell::Window& window,
                          const std::string& status_event, const RunOptions& options);

}  // namespace korrin::runners
