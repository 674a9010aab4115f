#pragma once

#include <chrono>
#include <string>

#include "result.h"

// Children that never outlive the program. Once keep_children() has run, Process::start starts
// each child under a keeper process of its own, which becomes the parent of every process of the
// child's tree whose own parent ends and ends that whole tree when the program ends, also when it
// is killed or crashes. On Windows nothing is kept: a child started in a group of its own is in a
// job object, which kill_tree() ends, and others are left to themselves when the program ends.
namespace common {

// The keeper's file name, beside the program.
extern const char kKeeperName[];

// Starts every later child under the keeper `keeper`. Fails, and keeps nothing, when it is not an
// executable file or the pipes to the keepers cannot be made.
Status keep_children(const std::string& keeper);

// Tells every keeper that the program is ending, and waits until each has ended its tree and
// itself, or `limit` has passed; true when no kept process is left. No child can be started after.
bool end_kept_children(std::chrono::milliseconds limit);

}  // namespace common
