#pragma once

#include <string>
#include <vector>

#include "result.h"

namespace common {

// How a command run through the command interpreter ended.
struct command_ending {
  enum class kind {
    exited,     // `number` is the exit status
    signalled,  // `number` is the signal that ended it
    not_found,  // the interpreter could not find the program
    cancelled,  // end_commands() was called: the command was ended, or never started
  };
  kind how = kind::exited;
  int number = 0;
};

// Runs `command` (a program name, then its arguments) as a command typed at the platform's prompt
// runs, and waits for it to end: on Windows through `cmd /C`, which also finds the batch files that
// stand for many tools; elsewhere the program itself, found on PATH, with no shell. Standard input,
// output and error, the environment and the current folder are inherited. A program that cannot be
// found is reported on standard error, as the interpreter does. Fails only when the interpreter
// cannot be started or waited for. The command runs in a process group (a job on Windows) of its
// own, so that end_commands() reaches whatever it started.
Result<command_ending> run_command(const std::vector<std::string>& command);

// Cancels commands for good: kills the command that run_command is running, with every process it
// started, at once; one being started is waited for and killed too, and none starts later. Each
// run_command then answers `cancelled`, so that its caller unwinds. For a program that is being
// stopped. Safe from any thread.
void end_commands();

// Whether end_commands() has been called.
bool commands_are_cancelled();

}  // namespace common
