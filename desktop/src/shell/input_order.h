#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

namespace korrin::shell {

// Keeps a window's input in the order typed. WebKit hands the page key presses one at a time, each
// after the page has handled the one before, and pointer presses in a queue of their own: on a
// busy machine a click overtakes the keys typed before it, and moves the focus before they land.
// So a press of one kind (key or button) that follows presses of the other kind the page has not
// yet seen waits, and everything after it waits behind it.
class input_order {
 public:
  enum class input { key_press, button_press, other };

  // An event arrives from the window system; true when it waits (the caller keeps it).
  bool must_wait(input event);
  // How many presses the page must have seen before the first waiting event may go; nothing
  // while no event waits.
  std::optional<std::uint64_t> awaited() const;
  // The page has seen `count` presses. Answers how many waiting events go now, from the front.
  std::size_t seen(std::uint64_t count);
  // The presses will not all reach the page (or it is gone): whatever waits goes.
  std::size_t seen_all() { return seen(sent_); }
  // A new page counts its presses from zero.
  std::size_t page_loaded();

 private:
  bool may_go(input event) const;
  void went(input event);

  std::uint64_t sent_ = 0;  // presses passed to WebKit
  std::uint64_t seen_ = 0;  // of them, seen by the page, as far as known
  input last_press_ = input::other;
  std::deque<input> waiting_;
};

}  // namespace korrin::shell
