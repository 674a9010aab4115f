#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <thread>

#include "console/stop_requests.h"
#include "console/stop_requests_state.h"

namespace common {
namespace {

sigset_t watched_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // One the program was started with ignored (nohup, a background job) stays ignored.
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    sigaddset(&set, signal);
  }
  return set;
}

// Ends the process by `signal` as if no one had caught it: its default action, and the status a
// parent sees for it.
[[noreturn]] void end_by(int signal) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  // Blocked in this thread, so it waits until unblocked below, then ends every thread.
  ::raise(signal);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  ::_exit(128 + signal);
}

void watch(sigset_t set) {
  for (;;) {
    int signal = 0;
    if (::sigwait(&set, &signal) != 0) continue;
    // Held until the process ends: the program cannot finish on its own meanwhile, with a status
    // of its own.
    stop_requests::run_kept().release();
    end_by(signal);
  }
}

// Waits until the reader of standard output or error goes away (the write end of a pipe reports an
// error once no reader is left), so that a program waiting for a child is stopped then too, not
// only at its next write. A stream that is not open, or one that never reports, is no reason to
// stop.
void watch_readers() {
  pollfd streams[] = {{.fd = STDOUT_FILENO, .events = 0, .revents = 0},
                      {.fd = STDERR_FILENO, .events = 0, .revents = 0}};
  for (;;) {
    if (::poll(streams, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (auto& stream : streams) {
      if (stream.revents & POLLNVAL) {
        stream.fd = -1;
      } else if (stream.revents & (POLLERR | POLLHUP)) {
        stop_for_lost_reader();
      }
    }
    if (streams[0].fd < 0 && streams[1].fd < 0) return;
  }
}

}  // namespace

stop_watch::stop_watch(std::function<void()> on_stop) {
  stop_requests::keep(std::move(on_stop));
  static std::once_flag started;
  std::call_once(started, [] {
    sigset_t set = watched_signals();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    std::thread(watch, set).detach();
    std::thread(watch_readers).detach();
  });
}

stop_watch::~stop_watch() {
  stop_requests::forget();
}

void stop_for_lost_reader() {
  // Held until the process ends, as for a request from outside.
  stop_requests::run_kept().release();
  end_by(SIGPIPE);
}

}  // namespace common
