#pragma once

#include <asio/thread_pool.hpp>
#include <functional>

#include "shell/call.h"

namespace korrin {

// Starts a function on a thread of its own; throws std::system_error when no thread can be made.
using StartThread = std::function<void(std::function<void()>)>;

// Where command tasks run. A tool run blocks until its tool ends, so each has a thread of its own
// and the pool's workers stay free for the quick commands.
struct TaskRuntime {
  asio::thread_pool& pool;
  StartThread start_thread;
};

// Starts the task of the named command and returns at once; an unknown name is rejected with
// "command {} not found". Every call is answered exactly once, from the task (or here, when no
// thread could be made for it). Runs on the main thread and never blocks.
void dispatch_command(shell::Call call, const TaskRuntime& runtime);

}  // namespace korrin
