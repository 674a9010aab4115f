#pragma once

#include "process/process.h"

// The command that run_in_command_interpreter runs, known to end_commands() on another thread.
namespace common {

// Marks the command as being started, before the child is, so that end_commands() waits until it
// is remembered or has failed to start. When commands are being ended it never returns.
void starting_command();

// Ends the mark of starting_command() for a child that could not be started.
void command_not_started();

// Makes `child` (started in a group of its own) known to end_commands() until
// forget_running_command(); ends its group at once when commands are being ended.
void remember_running_command(Process& child);

// Forgets the child, before it is reaped: until then its group's id cannot name another's group.
// When commands are being ended it never returns.
void forget_running_command();

// Whether end_commands() has been called: for tests that end commands while one is being started.
bool commands_are_ending();

}  // namespace common
