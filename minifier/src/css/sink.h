#pragma once

#include <string_view>

namespace css {

// What kind of block a prelude opens, for the passes that drop or merge blocks.
enum class block_kind {
  style_rule,   // a rule with a sound selector list
  conditional,  // @media, @supports, @container, @document: its emptiness does not matter
  other,        // everything else, kept even when empty (@font-face, @layer, @keyframes, ...)
};

struct block_info {
  block_kind kind = block_kind::other;
  bool merge_children = false;  // its rules may merge (not keyframes, not unknown at-rules)
};

// Receives a parsed sheet, already compacted piece by piece, in source order.
class sink {
 public:
  virtual ~sink() = default;
  virtual void open_block(std::string_view prelude, block_info info) = 0;
  virtual void close_block() = 0;
  virtual void declaration(std::string_view name, std::string_view value, bool important) = 0;
  // An at-rule without a block, or an item not understood; `terminated` when ";" must follow it.
  virtual void statement(std::string_view text, bool terminated) = 0;
  virtual void comment(std::string_view text) = 0;
};

}  // namespace css
