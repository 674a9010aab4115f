#include "process/command_interpreter.h"

#include <condition_variable>
#include <mutex>

#include "process/running_command.h"

namespace common {
namespace {

struct running_commands {
  std::mutex mutex;
  std::condition_variable started;
  Process* child = nullptr;
  bool starting = false;
  bool cancelled = false;
};

// Never destroyed, as end_commands() may run while the program ends.
running_commands& commands() {
  static auto* const running = new running_commands;
  return *running;
}

}  // namespace

bool starting_command() {
  std::lock_guard lock(commands().mutex);
  if (commands().cancelled) return false;
  commands().starting = true;
  return true;
}

void command_not_started() {
  std::lock_guard lock(commands().mutex);
  commands().starting = false;
  commands().started.notify_all();
}

void remember_running_command(Process& child) {
  std::lock_guard lock(commands().mutex);
  commands().child = &child;
  commands().starting = false;
  commands().started.notify_all();
  if (commands().cancelled) (void)child.kill_tree();
}

bool commands_are_cancelled() {
  std::lock_guard lock(commands().mutex);
  return commands().cancelled;
}

void forget_running_command() {
  std::lock_guard lock(commands().mutex);
  commands().child = nullptr;
}

void end_commands() {
  std::unique_lock lock(commands().mutex);
  commands().cancelled = true;
  // A child being started is not known yet; returning before it is would leave it running.
  commands().started.wait(lock, [] { return !commands().starting; });
  if (commands().child != nullptr) (void)commands().child->kill_tree();
}

}  // namespace common
