#pragma once

#include <chrono>

namespace korrin::relay {

// Where the relay takes the time from; tests hand in their own.
class Clock {
 public:
  using time_point = std::chrono::steady_clock::time_point;
  virtual ~Clock() = default;
  virtual time_point now() const = 0;
};

class SteadyClock : public Clock {
 public:
  time_point now() const override { return std::chrono::steady_clock::now(); }
};

}  // namespace korrin::relay
