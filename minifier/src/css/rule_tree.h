#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "css/sink.h"

namespace css {

// A parsed sheet held whole, for the passes that look at more than one rule at a time.
class rule_tree final : public sink {
 public:
  rule_tree();

  void open_block(std::string_view prelude, block_info info) override;
  void close_block() override;
  void declaration(std::string_view name, std::string_view value, bool important) override;
  void statement(std::string_view text, bool terminated) override;
  void comment(std::string_view text) override;

  // Drops empty rules, then merges where it cannot change the sheet's meaning. Level 2: exact
  // duplicate declarations (the last stays) and adjacent rules with the same selector or
  // adjacent conditional at-rules with the same prelude; level 3 also adjacent rules with the
  // same body whose selectors every browser understands.
  void merge(int level);

  // Hands the sheet, in order, to another sink.
  void replay(sink& out) const;

 private:
  enum class node_kind : std::uint8_t { block, declaration, statement, comment };
  struct node {
    node_kind kind;
    block_info info;
    bool important = false;
    bool terminated = false;
    bool removed = false;
    std::string text;  // prelude, property name, statement or comment
    std::string value;
    std::vector<std::uint32_t> children;
  };

  std::uint32_t add(node n);
  void prune(std::uint32_t block);
  void dedupe(std::uint32_t block);
  bool merge_children(std::uint32_t block, int level, std::vector<std::uint32_t>& again);
  bool has_block_child(std::uint32_t block) const;
  bool has_open_statement(std::uint32_t block) const;
  bool same_body(std::uint32_t a, std::uint32_t b) const;

  std::vector<node> nodes_;
  std::vector<std::uint32_t> open_;
};

}  // namespace css
