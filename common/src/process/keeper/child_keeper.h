#pragma once

#include <chrono>
#include <string>

#include "result.h"

// Children that never outlive the program. Once keep_children() has run, Process::start starts
// each child, in a session of its own, under a keeper process of its own: the first process of a
// pid namespace of its own, whose end, however it comes, ends every process of the tree. It ends
// that tree when the program ends, also when it is killed or crashes. Where the system refuses
// namespaces the keeper is a child subreaper, which ends the tree itself when it can. On Windows nothing is kept: a child started in a group of its own is in a
// job object, which kill_tree() ends, and others are left to themselves when the program ends.
namespace common {

// The keeper's file name, beside the program.
extern const char kKeeperName[];

// Starts every later child under the keeper `keeper`. Fails, and keeps nothing, when it is not an
// executable file or the pipes to the keepers cannot be made.
Status keep_children(const std::string& keeper);

// Tells every keeper that the program is ending, and waits until each has ended its tree and
// itself, or `limit` has passed; true when no kept process is left. A keeper that has not ended
// once the longest grace given and a second more have passed is killed. No child can be started
// after.
bool end_kept_children(std::chrono::milliseconds limit);

}  // namespace common
