#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <mutex>
#include <thread>

#include "stop_requests.h"
#include "stop_requests_state.h"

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

}  // namespace

stop_watch::stop_watch(std::function<void()> on_stop) {
  stop_requests::keep(std::move(on_stop));
  static std::once_flag started;
  std::call_once(started, [] {
    sigset_t set = watched_signals();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    std::thread(watch, set).detach();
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
