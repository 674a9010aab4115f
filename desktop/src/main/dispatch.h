#pragma once

#include <asio/thread_pool.hpp>

#include "shell/call.h"

namespace korrin {

// Starts the task of the named command on the pool and returns at once; an unknown name is
// rejected with "command {} not found". Every call is answered exactly once, from the task.
// Runs on the main thread and never blocks.
void dispatch_command(shell::Call call, asio::thread_pool& pool);

}  // namespace korrin
