/*
 * Keeps a run's log as lines in a deque whose last element is the line still being written. Each
 * message is split at newlines, and an update payload first clears the current line. Lines are
 * dropped from the front in blocks once the line count or total bytes pass the limits. The
 * snapshot reports how many lines were dropped.
 */
#include "args/relay/run_log.h"

namespace korrin::relay {
namespace {

constexpr std::size_t kMaxLines = 100'000;
constexpr std::size_t kDropBlock = 1'000;
// 64 MiB of line text; the newlines that split lines are not counted.
constexpr std::size_t kMaxBytes = 64u << 20;

}  // namespace

RunLog::RunLog(bool deploying_rule) : deploying_rule_(deploying_rule) {}

void RunLog::apply(const StatusPayload& payload) {
  if (payload.update) {
    // lines_ always holds at least one string, so back() exists even before any message.
    bytes_ -= lines_.back().size();
    lines_.back().clear();
  }
  append(payload.message);
}

void RunLog::append(const std::string& text) {
  std::size_t start = 0;
  while (true) {
    const auto end = text.find('\n', start);
    const auto piece = text.substr(start, end == std::string::npos ? end : end - start);
    lines_.back() += piece;
    bytes_ += piece.size();
    if (end == std::string::npos) break;
    lines_.emplace_back();
    start = end + 1;
  }
  drop_oldest();
}

void RunLog::drop_oldest() {
  while (lines_.size() > 1 && (lines_.size() > kMaxLines || bytes_ > kMaxBytes)) {
    // With 100,001 lines, one block of 1,000 is dropped, leaving 99,001; the current line is never
    // dropped.
    for (std::size_t i = 0; i < kDropBlock && lines_.size() > 1; ++i) {
      bytes_ -= lines_.front().size();
      lines_.pop_front();
      ++dropped_;
    }
  }
}

nlohmann::ordered_json RunLog::snapshot() const {
  nlohmann::ordered_json lines = nlohmann::ordered_json::array();
  for (const auto& line : lines_) lines.push_back(line);
  return {{"dropped", dropped_}, {"lines", std::move(lines)}};
}

}  // namespace korrin::relay
