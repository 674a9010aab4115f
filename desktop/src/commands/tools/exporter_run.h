#pragma once

#include <string>
#include <vector>

#include "records/records.h"
#include "commands/tools/tool_run.h"
#include "shell/window.h"

namespace korrin::runners {

// The repository exporter's arguments in export mode, for the given repository folder.
std::vector<std::string> export_arguments(const ExportArgs& args, const std::string& repo_folder);

// Exports (`branchmill` with arguments), packs (`bash -c "npm pack"` in the repository folder) or
// runs `branchmill` bare, relaying standard output as `exporter-status` and standard error as
// `exporter-error` lines, then `exporter-done`. Refusals and failures that stop the run before the
// start are told as events too; returns once the program has exited.
void run_exporter(shell::Window& window, const ExportArgs& args, const RunOptions& options = {});

}  // namespace korrin::runners
