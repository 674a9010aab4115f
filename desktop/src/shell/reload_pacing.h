#pragma once

#include <chrono>
#include <optional>

namespace korrin::shell {

// How soon the windows reload their pages after the web process ended. Never at once: WebKit aborts
// the whole program when a web process dies before it has told the program its pid (its first
// 0.1 s, longer on a busy machine), so the replacement starts 1 s after an end, and a second end
// that follows the first at once finds none starting. An end within 30 s of the last reload doubles
// the wait, up to 30 s, so that a page that ends its web process at every load does not keep the
// machine busy.
class reload_pacing {
 public:
  using clock = std::chrono::steady_clock;

  // The wait before reloading, for an end at `now`.
  std::chrono::milliseconds after_end(clock::time_point now);
  // Notes that the windows reloaded at `now`.
  void reloaded(clock::time_point now) { last_reload_ = now; }

 private:
  std::optional<clock::time_point> last_reload_;
  std::chrono::milliseconds wait_{0};
};

}  // namespace korrin::shell
