#pragma once

#include <chrono>

// WebKit's processes (web and network) are children of the program but nothing ends them with it:
// one busy with a page outlives the program's end, handed to init.
namespace korrin::shell {

// Kills every WebKit process this program started and waits, at most `limit`, until each has
// ended. Safe to call when the window system is gone.
void end_web_processes(std::chrono::milliseconds limit);

}  // namespace korrin::shell
