#pragma once

#include <functional>

namespace korrin::shell {

// Marks the calling thread as the one that runs the window event loop.
void become_main_thread();
bool on_main_thread();

// Runs `task` on the main thread, later, in the order of the calls.
void post_to_main(std::function<void()> task);

}  // namespace korrin::shell
