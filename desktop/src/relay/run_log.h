#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "records/records.h"

namespace korrin::relay {

// A run's log as a page holds it, built from the same payloads, so that a page loaded later shows
// the run as it was. Bounded like the page's log: the oldest lines go in blocks once there are too
// many of them or they take too many bytes.
class RunLog {
 public:
  static constexpr std::size_t kMaxLines = 100'000;
  static constexpr std::size_t kDropBlock = 1'000;
  static constexpr std::size_t kMaxBytes = 64 * 1024 * 1024;

  // `deploying_rule`: a replacement cuts from the last line holding "Deploying", as the
  // exporter's view does.
  explicit RunLog(bool deploying_rule = false);

  void apply(const StatusPayload& payload);

  // {"dropped": lines no longer kept, "lines": [...]}: each line a string, or
  // {"head", "hidden", "tail"} for a cut one; the last is the current line.
  nlohmann::ordered_json snapshot() const;

 private:
  struct Line {
    std::string text;  // the line, or the tail of a cut one
    std::size_t units = 0;
    bool cut = false;
    std::string head;
    std::uint64_t hidden = 0;
    std::size_t bytes() const { return text.size() + head.size(); }
  };

  void append(std::string_view message);
  void grow(Line& line, std::string_view text);
  void replace_current(const StatusPayload& payload);
  void cut_current(std::uint64_t hidden, std::string_view tail);
  void cut_for_deploying();
  // Keeps the first `count` lines of the whole log and starts an empty one after them.
  void truncate(std::uint64_t count);
  void note_deploying(std::size_t index, std::string_view added);
  void drop_oldest();

  bool deploying_rule_;
  std::vector<Line> lines_{Line{}};
  std::uint64_t dropped_ = 0;
  std::size_t bytes_ = 0;
  // Line numbers in the whole log of the lines holding "Deploying", ascending.
  std::vector<std::uint64_t> deploying_;
};

}  // namespace korrin::relay
