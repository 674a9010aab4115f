/*
 * The wait starts at 1 s and doubles for each end closer than 30 s to the last reload, capped at
 * 30 s, giving 1, 2, 4, 8, 16, 30 s. A calm end resets it to 1 s.
 */
#include "shell/reload_pacing.h"

#include <algorithm>

namespace korrin::shell {

namespace {

using namespace std::chrono_literals;

constexpr auto kCalm = 30s;
constexpr std::chrono::milliseconds kFirstWait = 1s;
constexpr std::chrono::milliseconds kLongestWait = 30s;

}  // namespace

std::chrono::milliseconds reload_pacing::after_end(clock::time_point now) {
  const bool calm = !last_reload_ || now - *last_reload_ >= kCalm;
  wait_ = calm ? kFirstWait : std::min(wait_ * 2, kLongestWait);
  return wait_;
}

}  // namespace korrin::shell
