/*
 * Keeps the one command child running now, so that end_commands() can kill its process tree from
 * another thread; all three functions share one mutex-guarded record that is never destroyed.
 */
#include "command_interpreter.h"

#include <condition_variable>
#include <mutex>

#include "running_command.h"

namespace common {
namespace {

struct running_commands {
  std::mutex mutex;
  std::condition_variable never;
  Process* child = nullptr;
  bool ending = false;
};

// Never destroyed, as end_commands() may run while the program ends.
running_commands& commands() {
  static auto* const running = new running_commands;
  return *running;
}

}  // namespace

void remember_running_command(Process& child) {
  std::lock_guard lock(commands().mutex);
  commands().child = &child;
  if (commands().ending) (void)child.kill_tree();
}

void forget_running_command() {
  std::unique_lock lock(commands().mutex);
  commands().child = nullptr;
  // Nothing here clears ending, so after end_commands() has run this wait never returns and the
  // caller stays held.
  commands().never.wait(lock, [] { return !commands().ending; });
}

void end_commands() {
  std::lock_guard lock(commands().mutex);
  commands().ending = true;
  if (commands().child != nullptr) (void)commands().child->kill_tree();
}

}  // namespace common
