#include <iostream>

#include "command_interpreter.h"
#include "process.h"

namespace common {

Status run_in_command_interpreter(const std::vector<std::string>& command) {
  if (command.empty()) return Ok{};
  if (!find_program(command[0])) {
    std::cerr << command[0] << ": command not found" << std::endl;
    return Ok{};
  }
  auto child = Process::start({
      .program = command[0],
      .args = std::vector<std::string>(command.begin() + 1, command.end()),
  });
  if (!child) return child.failure();
  if (auto waited = child->wait(); !waited) return waited.failure();
  return Ok{};
}

}  // namespace common
