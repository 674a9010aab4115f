#pragma once

#include <string>
#include <vector>

#include "records/records.h"
#include "commands/tools/tool_run.h"
#include "shell/window.h"

namespace korrin::runners {

// The theme packer's arguments for the record, in the tool's order.
std::vector<std::string> packer_arguments(const PackerArgs& args);

// Runs `skinrunner` to its end: standard output as `theme-status` (first lines of redraws),
// standard error as `theme-error` lines, then `theme-done`; returns once the tool has exited.
void run_packer(shell::Window& window, const PackerArgs& args, const RunOptions& options = {});

}  // namespace korrin::runners
