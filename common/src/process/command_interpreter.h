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
  };
  kind how = kind::exited;
  int number = 0;
};

// Runs `command` (a program name, then its arguments) as the platform's command interpreter runs a
// typed command, and waits for it to end: on Windows through `cmd /C`, which also finds the batch
// files that stand for many tools; elsewhere the program itself, found on PATH. Standard input,
// output and error, the environment and the current folder are inherited. A program that cannot be
// found is reported on standard error, as the interpreter does. Fails only when the interpreter
// cannot be started or waited for. The command runs in a process group (a job on Windows) of its
// own, so that end_commands() reaches whatever it started.
Result<command_ending> run_in_command_interpreter(const std::vector<std::string>& command);

// Ends the command that run_in_command_interpreter is running, with every process it started, and
// any it starts later, at once; one being started is waited for and ended too. For a program that
// is being stopped: the caller of run_in_command_interpreter then never returns, so it goes on with
// nothing while the program ends. Safe from any thread.
void end_commands();

}  // namespace common
