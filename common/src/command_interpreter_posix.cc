/*
 * Runs a command's program itself, found on PATH, waits for it and reports how it ended: exited
 * with its status, ended by a signal with that signal's number, or not found after printing the
 * shell's message.
 */
#include <iostream>

#include "command_interpreter.h"
#include "process.h"

namespace common {

Result<command_ending> run_in_command_interpreter(const std::vector<std::string>& command) {
  // An empty command starts nothing and gives a default command_ending.
  if (command.empty()) return command_ending{};
  if (!find_program(command[0])) {
    std::cerr << command[0] << ": command not found" << std::endl;
    return command_ending{.how = command_ending::kind::not_found};
  }
  auto child = Process::start({
      .program = command[0],
      .args = std::vector<std::string>(command.begin() + 1, command.end()),
  });
  if (!child) return child.failure();
  auto status = child->wait();
  if (!status) return status.failure();
  if (auto signal = child->ending_signal()) {
    return command_ending{.how = command_ending::kind::signalled, .number = *signal};
  }
  return command_ending{.how = command_ending::kind::exited, .number = *status};
}

}  // namespace common
