#pragma once

#include <string>
#include <vector>

#include "records/records.h"
#include "commands/tools/tool_run.h"
#include "shell/window.h"

// The two runs of the package and build tool `kilnery`.
namespace korrin::runners {

std::vector<std::string> package_arguments(const PackageBuilderArgs& args);
std::vector<std::string> build_arguments(const SablBuilderArgs& args);

// Package mode: both output streams as `kilnery-status`, standard error after standard output;
// returns once the tool has exited, then sends `kilnery-done`.
void run_package(shell::Window& window, const PackageBuilderArgs& args,
                 const RunOptions& options = {});

// Build mode: standard output as `kilnery-status` (a read error reported), standard error left to
// the program's own; returns once the tool has exited, and tells whether it could be started.
bool run_build(shell::Window& window, const SablBuilderArgs& args, const RunOptions& options = {});

}  // namespace korrin::runners
