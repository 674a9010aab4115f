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
// From the first watch on, a write to a pipe whose reader has gone fails instead of ending the
// program (SIGPIPE is ignored; children start with it at its default), so that the program can
// stop with stop_for_lost_reader(). On POSIX the watch also stops the program so, on a thread of
// its own, as soon as the reader of a pipe on standard output or error goes away, even while the
// program writes nothing (it waits for a child).
class stop_watch {
 public:
  explicit stop_watch(std::function<void()> on_stop);
  ~stop_watch();
  stop_watch(const stop_watch&) = delete;
  stop_watch& operator=(const stop_watch&) = delete;
};

// Stops the program for a reader that has gone away from one of its standard streams, as a request
// from outside stops it: the watch's routine runs (here, on the calling thread), then the program
// ends as the failed write would have ended it without the watch: by SIGPIPE on POSIX, with status
// 1 on Windows.
[[noreturn]] void stop_for_lost_reader();

}  // namespace common
