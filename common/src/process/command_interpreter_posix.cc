#include <sys/wait.h>

#include <cerrno>
#include <iostream>

#include "process/command_interpreter.h"
#include "process/process.h"
#include "process/running_command.h"

namespace common {
namespace {

// Waits until the child has ended but leaves it to be reaped: until then its id, and so its
// group's, stays its own.
void wait_unreaped(int pid) {
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
}

}  // namespace

Result<command_ending> run_command(const std::vector<std::string>& command) {
  if (command.empty()) return command_ending{};
  if (!find_program(command[0])) {
    std::cerr << command[0] << ": command not found" << std::endl;
    return command_ending{.how = command_ending::kind::not_found};
  }
  if (!starting_command()) return command_ending{.how = command_ending::kind::cancelled};
  auto child = Process::start({
      .program = command[0],
      .args = std::vector<std::string>(command.begin() + 1, command.end()),
      .own_group = true,
  });
  if (!child) {
    command_not_started();
    return child.failure();
  }
  remember_running_command(*child);
  wait_unreaped(child->id());
  forget_running_command();
  auto status = child->wait();
  // Whatever it did before, it was killed, or it may have been: what it left is not its own.
  if (commands_are_cancelled()) return command_ending{.how = command_ending::kind::cancelled};
  if (!status) return status.failure();
  if (auto signal = child->ending_signal()) {
    return command_ending{.how = command_ending::kind::signalled, .number = *signal};
  }
  return command_ending{.how = command_ending::kind::exited, .number = *status};
}

}  // namespace common
