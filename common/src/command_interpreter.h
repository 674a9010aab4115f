#pragma once

#include <string>
#include <vector>

#include "result.h"

namespace common {

// Runs `command` (a program name, then its arguments) as the platform's command interpreter runs a
// typed command, and waits for it to end: on Windows through `cmd /C`, which also finds the batch
// files that stand for many tools; elsewhere the program itself, found on PATH. Standard input,
// output and error, the environment and the current folder are inherited. A program that cannot be
// found is reported on standard error, as the interpreter does, and is no failure; the exit status
// is not looked at. Fails only when the interpreter cannot be started or waited for.
Status run_in_command_interpreter(const std::vector<std::string>& command);

}  // namespace common
