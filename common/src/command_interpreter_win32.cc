#include "command_interpreter.h"
#include "process.h"

namespace common {

Status run_in_command_interpreter(const std::vector<std::string>& command) {
  if (command.empty()) return Ok{};
  // Process::start escapes what follows "/C" for the interpreter's own reading of the line.
  std::vector<std::string> args{"/C"};
  args.insert(args.end(), command.begin(), command.end());
  auto child = Process::start({.program = "cmd.exe", .args = std::move(args)});
  if (!child) return child.failure();
  if (auto waited = child->wait(); !waited) return waited.failure();
  return Ok{};
}

}  // namespace common
