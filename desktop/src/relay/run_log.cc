/*
 * Rebuilds a page's log from status payloads: plain ones append text, updates first cut or replace
 * the current line, then the oldest lines go in blocks. lines_ keeps the latest lines, the last
 * being current, and dropped_ counts those gone before, so dropped_ plus an index is a line's
 * number in the whole log, as deploying_ and truncate count.
 */
#include "relay/run_log.h"

#include <algorithm>

#include "relay/long_line.h"

namespace korrin::relay {
namespace {

constexpr std::string_view kDeploying = "Deploying";

std::string_view last_chars(std::string_view text, std::size_t count) {
  return text.substr(text.size() - std::min(count, text.size()));
}

}  // namespace

RunLog::RunLog(bool deploying_rule) : deploying_rule_(deploying_rule) {}

void RunLog::apply(const StatusPayload& payload) {
  // A hidden count marks an update carrying a cut line's new tail up to the first newline; what
  // follows that newline is appended.
  if (!payload.update) {
    append(payload.message);
  } else if (payload.hidden > 0) {
    const std::size_t end = std::min(payload.message.find('\n'), payload.message.size());
    cut_current(payload.hidden, std::string_view(payload.message).substr(0, end));
    append(std::string_view(payload.message).substr(end));
  } else {
    replace_current(payload);
    append(payload.message);
  }
  drop_oldest();
}

void RunLog::append(std::string_view message) {
  std::size_t from = 0;
  for (bool first = true;; first = false) {
    const std::size_t end = std::min(message.find('\n', from), message.size());
    const std::string_view part = message.substr(from, end - from);
    if (!first) lines_.emplace_back();
    Line& line = lines_.back();
    // Keeping the line's last eight bytes from before the growth lets a "Deploying" split between
    // two payloads still be found.
    std::string before(last_chars(line.text, kDeploying.size() - 1));
    grow(line, part);
    note_deploying(lines_.size() - 1, before.append(part));
    if (end == message.size()) break;
    from = end + 1;
  }
}

void RunLog::grow(Line& line, std::string_view text) {
  if (text.empty()) return;
  bytes_ -= line.bytes();
  line.text.append(text);
  line.units += units_of(text);
  // Past kLineHead + kLineTail units the head splits off, once; from then on units counts the tail
  // only.
  if (!line.cut && line.units > kLineHead + kLineTail) {
    const std::size_t head = head_bytes(line.text, kLineHead);
    line.head = line.text.substr(0, head);
    line.units -= units_of(line.head);
    line.text.erase(0, head);
    line.cut = true;
  }
  // A cut line drops whole characters from its tail's front until at most kLineTail units stay,
  // counting them in hidden.
  if (line.cut) {
    const FrontCut cut = front_cut(line.text, line.units, kLineTail);
    line.text.erase(0, cut.bytes);
    line.units -= cut.units;
    line.hidden += cut.characters;
  }
  bytes_ += line.bytes();
}

void RunLog::cut_current(std::uint64_t hidden, std::string_view tail) {
  Line& line = lines_.back();
  bytes_ -= line.bytes();
  if (!line.cut) {
    // A line first cut here keeps its own head; the payload's hidden count plus the characters
    // trimmed from the new tail becomes its count.
    line.head = line.text.substr(0, head_bytes(line.text, kLineHead));
    line.cut = true;
  }
  const FrontCut cut = front_cut(tail, units_of(tail), kLineTail);
  line.text.assign(tail.substr(cut.bytes));
  line.units = units_of(line.text);
  line.hidden = hidden + cut.characters;
  bytes_ += line.bytes();
}

void RunLog::replace_current(const StatusPayload& payload) {
  if (deploying_rule_) {
    cut_for_deploying();
    return;
  }
  // The current line and `up` complete lines above it go.
  const std::uint64_t newlines = dropped_ + lines_.size() - 1;
  const auto up = static_cast<std::uint64_t>(std::max(payload.up, 0));
  truncate(newlines > up ? newlines - up : 0);
}

void RunLog::cut_for_deploying() {
  if (!deploying_.empty()) {
    truncate(deploying_.back());
    return;
  }
  // Without one, the last token goes: the text after the last newline, or that newline.
  Line& last = lines_.back();
  // A non-empty last line is emptied; an empty one goes with its newline, or, when it is the only
  // line kept, dropped_ shrinks by one.
  if (!last.text.empty() || last.cut) {
    bytes_ -= last.bytes();
    last = Line{};
  } else if (lines_.size() > 1) {
    lines_.pop_back();
  } else if (dropped_ > 0) {
    truncate(dropped_ - 1);
  }
}

void RunLog::truncate(std::uint64_t count) {
  // Below dropped_ the cut reaches lines no longer held: every kept line goes and dropped_ becomes
  // count.
  if (count >= dropped_) {
    const auto kept = static_cast<std::size_t>(count - dropped_);
    for (std::size_t i = kept; i < lines_.size(); ++i) bytes_ -= lines_[i].bytes();
    lines_.resize(kept);
  } else {
    dropped_ = count;
    lines_.clear();
    bytes_ = 0;
  }
  lines_.emplace_back();
  while (!deploying_.empty() && deploying_.back() >= count) deploying_.pop_back();
}

void RunLog::note_deploying(std::size_t index, std::string_view added) {
  if (!deploying_rule_ || added.find(kDeploying) == std::string_view::npos) return;
  const std::uint64_t line = dropped_ + index;
  if (deploying_.empty() || deploying_.back() != line) deploying_.push_back(line);
}

void RunLog::drop_oldest() {
  std::size_t count = 0;
  if (lines_.size() > kMaxLines) {
    const std::size_t excess = lines_.size() - kMaxLines;
    // Excess lines go rounded up to whole blocks, e.g. 100,500 lines drop 1,000, but the current
    // line always stays.
    count = std::min((excess + kDropBlock - 1) / kDropBlock * kDropBlock, lines_.size() - 1);
  }
  std::size_t freed = 0;
  for (std::size_t i = 0; i < count && i < lines_.size(); ++i) freed += lines_[i].bytes();
  // While the kept bytes still pass kMaxBytes, further blocks go, again never the current line.
  while (bytes_ - freed > kMaxBytes && count < lines_.size() - 1) {
    for (std::size_t i = count; i < count + kDropBlock && i < lines_.size() - 1; ++i) {
      freed += lines_[i].bytes();
    }
    count += kDropBlock;
  }
  count = std::min(count, lines_.size() - 1);
  if (count == 0) return;
  lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(count));
  dropped_ += count;
  bytes_ -= freed;
  // A replacement cutting into the dropped lines uses up one dropped "Deploying" line each, so
  // those are kept too, as many as lines are.
  const auto kept_from = std::find_if(deploying_.begin(), deploying_.end(),
                                      [&](std::uint64_t line) { return line >= dropped_; });
  const auto dropped_ones = static_cast<std::size_t>(kept_from - deploying_.begin());
  if (dropped_ones > kMaxLines) {
    deploying_.erase(deploying_.begin(),
                     deploying_.begin() + static_cast<std::ptrdiff_t>(dropped_ones - kMaxLines));
  }
}

nlohmann::ordered_json RunLog::snapshot() const {
  nlohmann::ordered_json lines = nlohmann::ordered_json::array();
  for (const Line& line : lines_) {
    // A cut line is listed as its head, its hidden character count and its kept tail.
    if (line.cut) {
      lines.push_back({{"head", line.head}, {"hidden", line.hidden}, {"tail", line.text}});
    } else {
      lines.push_back(line.text);
    }
  }
  return {{"dropped", dropped_}, {"lines", std::move(lines)}};
}

}  // namespace korrin::relay
