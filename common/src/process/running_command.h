#pragma once

#include "process/process.h"

// The command that run_command runs, known to end_commands() on another thread.
namespace common {

// Marks the command as being started, before the child is, so that end_commands() waits until it
// is remembered or has failed to start. Once commands are cancelled it marks nothing and answers
// false: no command may start.
[[nodiscard]] bool starting_command();

// Ends the mark of starting_command() for a child that could not be started.
void command_not_started();

// Makes `child` (started in a group of its own) known to end_commands() until
// forget_running_command(); ends its group at once when commands are cancelled.
void remember_running_command(Process& child);

// Forgets the child, before it is reaped: until then its group's id cannot name another's group.
void forget_running_command();

}  // namespace common
