#include "process/command_interpreter.h"
#include "process/process.h"
#include "process/running_command.h"

namespace common {
namespace {

// cmd's exit status for a command it cannot find.
constexpr int kCommandNotFound = 9009;

}  // namespace

Result<command_ending> run_command(const std::vector<std::string>& command) {
  if (command.empty()) return command_ending{};
  // Process::start escapes what follows "/C" for the interpreter's own reading of the line.
  std::vector<std::string> args{"/C"};
  args.insert(args.end(), command.begin(), command.end());
  if (!starting_command()) return command_ending{.how = command_ending::kind::cancelled};
  auto child = Process::start({.program = "cmd.exe", .args = std::move(args), .own_group = true});
  if (!child) {
    command_not_started();
    return child.failure();
  }
  // The job's handle names this group alone, also once cmd has ended.
  remember_running_command(*child);
  auto status = child->wait();
  forget_running_command();
  if (commands_are_cancelled()) return command_ending{.how = command_ending::kind::cancelled};
  if (!status) return status.failure();
  if (*status == kCommandNotFound) return command_ending{.how = command_ending::kind::not_found};
  return command_ending{.how = command_ending::kind::exited, .number = *status};
}

}  // namespace common
