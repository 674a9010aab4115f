/*
 * Decides for each arriving event whether it passes at once or queues behind earlier ones.
 * must_wait feeds events in, and seen raises the page's count and releases waiting events from the
 * front while may_go allows it. page_loaded resets the counts.
 */
#include "shell/input_order.h"

#include <algorithm>

namespace korrin::shell {

bool input_order::may_go(input event) const {
  if (event == input::other || last_press_ == input::other || event == last_press_) return true;
  // A press of the other kind goes only once the page has seen every press sent, because seen_ is
  // clamped to never exceed sent_.
  return sent_ <= seen_;
}

void input_order::went(input event) {
  if (event == input::other) return;
  ++sent_;
  last_press_ = event;
}

bool input_order::must_wait(input event) {
  if (waiting_.empty() && may_go(event)) {
    went(event);
    return false;
  }
  waiting_.push_back(event);
  return true;
}

std::optional<std::uint64_t> input_order::awaited() const {
  if (waiting_.empty()) return std::nullopt;
  return sent_;
}

std::size_t input_order::seen(std::uint64_t count) {
  // Taking the larger value means a stale, lower count never moves seen_ back.
  seen_ = std::max(seen_, std::min(count, sent_));
  std::size_t going = 0;
  while (!waiting_.empty() && may_go(waiting_.front())) {
    went(waiting_.front());
    waiting_.pop_front();
    ++going;
  }
  return going;
}

std::size_t input_order::page_loaded() {
  sent_ = 0;
  seen_ = 0;
  last_press_ = input::other;
  return seen(0);
}

}  // namespace korrin::shell
