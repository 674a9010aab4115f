#pragma once

#include <functional>

namespace common {

// Lets a console program tidy up when it is asked from outside to stop: SIGINT, SIGTERM or SIGHUP
// (each one the program did not start with ignored) on POSIX; Ctrl+C, Ctrl+Break or closing the
// console on Windows. While a stop_watch lives, such a request runs `on_stop` on a thread of its
// own, never inside a signal handler, and then ends the program as the request would have ended it
// without the watch (on POSIX by the same signal, with its default action). Once the watch is gone,
// a request ends the program at once. One watch at a time; on POSIX make it before starting any
// other thread: the signals are blocked in the calling thread, and so in every thread it starts.
class stop_watch {
 public:
  explicit stop_watch(std::function<void()> on_stop);
  ~stop_watch();
  stop_watch(const stop_watch&) = delete;
  stop_watch& operator=(const stop_watch&) = delete;
};

}  // namespace common
