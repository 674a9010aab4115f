#pragma once

#include "process.h"

// The command that run_in_command_interpreter runs, known to end_commands() on another thread.
namespace common {

// Makes `child` (started in a group of its own) known to end_commands() until
// forget_running_command(); ends its group at once when commands are being ended.
void remember_running_command(Process& child);

// Forgets the child, before it is reaped: until then its group's id cannot name another's group.
// When commands are being ended it never returns.
void forget_running_command();

}  // namespace common
