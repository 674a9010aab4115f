#pragma once

#include <chrono>

// Servers whose window has closed and whose process tree is still being ended on another thread.
// The program waits for them before it exits, so that closing the last window never leaves a
// server running.
namespace korrin::server {

// Counts one server end that has begun.
void server_end_began();
// Counts one server end that is over, whether it succeeded or not.
void server_end_finished();
// Waits until no server end is in progress, or `limit` has passed; true when none is.
bool wait_for_server_ends(std::chrono::milliseconds limit);

}  // namespace korrin::server
