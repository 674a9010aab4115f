#pragma once

#include <string>
#include <vector>

#include "records/records.h"
#include "commands/tools/tool_run.h"
#include "shell/window.h"

namespace korrin::runners {

// The minifier's arguments: the mode switch for "p" or "i", then each non-empty list whole.
std::vector<std::string> trimlet_arguments(const TrimletArgs& args);

// Runs `trimlet` with both output streams relayed as `trimlet-status`, standard error after
// standard output, then sends `trimlet-done` once both have ended.
void run_trimlet(shell::Window& window, const TrimletArgs& args, const RunOptions& options = {});

}  // namespace korrin::runners
