#include "console/stop_requests_state.h"

namespace common::stop_requests {
namespace {

struct kept_routine {
  std::mutex mutex;
  std::function<void()> on_stop;
};

// Never destroyed: a request may come while the program ends, after main() has returned.
kept_routine& kept() {
  static auto* const routine = new kept_routine;
  return *routine;
}

}  // namespace

void keep(std::function<void()> on_stop) {
  std::lock_guard lock(kept().mutex);
  kept().on_stop = std::move(on_stop);
}

void forget() {
  keep(nullptr);
}

std::unique_lock<std::mutex> run_kept() {
  std::unique_lock lock(kept().mutex);
  auto on_stop = std::move(kept().on_stop);
  kept().on_stop = nullptr;
  if (on_stop) on_stop();
  return lock;
}

}  // namespace common::stop_requests
