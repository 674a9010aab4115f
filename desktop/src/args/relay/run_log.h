#pragma once

#include <cstddef>
#include <deque>
#include <nlohmann/json.hpp>
#include <string>

#include "args/records.h"

namespace korrin::relay {

// A run's log as the page shows it, fed with the payloads the run sends, so that a page loaded
// again gets it back whole.
class RunLog {
 public:
  explicit RunLog(bool deploying_rule = false);
  void apply(const StatusPayload& payload);
  // {"dropped": <earliest lines no longer kept>, "lines": [...]}, the last line the current one.
  nlohmann::ordered_json snapshot() const;

 private:
  void append(const std::string& text);
  void drop_oldest();

  [[maybe_unused]] bool deploying_rule_;
  std::deque<std::string> lines_{std::string()};
  std::size_t dropped_ = 0;
  std::size_t bytes_ = 0;
};

}  // namespace korrin::relay
