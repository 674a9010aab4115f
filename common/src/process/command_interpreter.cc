#include "process/command_interpreter.h"

#include <condition_variable>
#include <mutex>

#include "process/running_command.h"

namespace common {
namespace {

struct running_commands {
  std::mutex mutex;
  std::condition_variable never;
  std::condition_variable started;
  Process* child = nullptr;
  bool starting = false;
  bool ending = false;
};

// Never destroyed, as end_commands() may run while the program ends.
running_commands& commands() {
  static auto* const running = new running_commands;
  return *running;
}

}  // namespace

void starting_command() {
  std::unique_lock lock(commands().mutex);
  // Once commands are being ended none starts; the program ends meanwhile.
  commands().never.wait(lock, [] { return !commands().ending; });
  commands().starting = true;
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
  if (commands().ending) (void)child.kill_tree();
}

bool commands_are_ending() {
  std::lock_guard lock(commands().mutex);
  return commands().ending;
}

void forget_running_command() {
  std::unique_lock lock(commands().mutex);
  commands().child = nullptr;
  commands().never.wait(lock, [] { return !commands().ending; });
}

void end_commands() {
  std::unique_lock lock(commands().mutex);
  commands().ending = true;
  // A child being started is not known yet; returning before it is would leave it running.
  commands().started.wait(lock, [] { return !commands().starting; });
  if (commands().child != nullptr) (void)commands().child->kill_tree();
}

}  // namespace common
