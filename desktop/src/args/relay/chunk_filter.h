#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "args/records.h"

namespace korrin::relay {

// How one runner's chunk pump filters its chunks.
struct ChunkRules {
  // The cursor-up text the runner's tool prints when it redraws: "[1A", "[2A" or "[3A".
  std::string cursor_up = "[2A";
  // Keep only the first line of a chunk that redraws, and treat empty chunks as nothing at all.
  bool first_line = false;
  // Send a read error as a status message before the stream ends, instead of ending quietly.
  bool report_read_errors = false;
};

// The state of one stream's chunk pump: turns each chunk of text into the status message to send,
// or into nothing when the chunk is swallowed or repeats the line before.
class ChunkFilter {
 public:
  explicit ChunkFilter(ChunkRules rules) : rules_(std::move(rules)) {}

  // Filters one chunk. A message returned counts as sent: it becomes the last line and clears the
  // update flag.
  std::optional<StatusPayload> filter(std::string_view chunk);

  // Whether the next message should replace the view's last line.
  bool update() const { return update_; }
  void clear_update() { update_ = false; }

 private:
  ChunkRules rules_;
  bool update_ = false;
  std::string last_line_;
};

// Removes every occurrence of `what` from `text`, in one pass from left to right.
std::string remove_all(std::string_view text, std::string_view what);

}  // namespace korrin::relay
