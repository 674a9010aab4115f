#pragma once

#include <chrono>

#include "relay/clock.h"

namespace korrin::testing {

// A clock that moves only when the test says.
class FakeClock : public relay::Clock {
 public:
  time_point now() const override { return now_; }
  void advance(std::chrono::milliseconds by) { now_ += by; }

 private:
  time_point now_{std::chrono::hours(1)};
};

}  // namespace korrin::testing
