/*
 * Keeps a count, shared by the whole process and guarded by a mutex, of server ends in progress.
 * wait_for_server_ends sleeps on the condition variable until that count reaches zero or the limit
 * passes.
 */
#include "commands/servers/server_ends.h"

#include <condition_variable>
#include <mutex>

namespace korrin::server {
namespace {

struct Ends {
  std::mutex mutex;
  std::condition_variable finished;
  int in_progress = 0;
};

Ends& ends() {
  static Ends* all = new Ends;  // never destroyed: server threads may outlive main's statics
  return *all;
}

}  // namespace

void server_end_began() {
  std::lock_guard lock(ends().mutex);
  ++ends().in_progress;
}

void server_end_finished() {
  {
    std::lock_guard lock(ends().mutex);
    --ends().in_progress;
  }
  // Notifying after the lock is released lets a woken waiter take the mutex at once.
  ends().finished.notify_all();
}

bool wait_for_server_ends(std::chrono::milliseconds limit) {
  std::unique_lock lock(ends().mutex);
  return ends().finished.wait_for(lock, limit, [] { return ends().in_progress == 0; });
}

}  // namespace korrin::server
