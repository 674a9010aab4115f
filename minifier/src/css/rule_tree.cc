/*
 * Holds a whole parsed sheet as a flat vector of nodes, where each block lists its children by
 * index, so passes can compare neighbouring rules before anything is printed. The sink calls add
 * nodes under the innermost open block, which is tracked by a stack of indices whose bottom is the
 * root at 0. merge prunes, drops empty blocks, removes repeated declarations and joins adjacent
 * blocks, marking dropped nodes removed and erasing them from child lists. replay then walks what
 * survives depth first and hands it to another sink in the original order.
 */
#include "css/rule_tree.h"

#include <unordered_set>

#include "css/prelude_writer.h"
#include "css/selector_support.h"

namespace css {

// Node 0 is the root and is never popped, so every later node has a parent; its children may merge
// like those of any mergeable block.
rule_tree::rule_tree() {
  node root{node_kind::block};
  root.info.merge_children = true;
  nodes_.push_back(std::move(root));
  open_.push_back(0);
}

// Indices grow with each add, so a child always has a higher index than its parent; merge's
// backwards walk depends on that order.
std::uint32_t rule_tree::add(node n) {
  const auto index = static_cast<std::uint32_t>(nodes_.size());
  nodes_.push_back(std::move(n));
  nodes_[open_.back()].children.push_back(index);
  return index;
}

void rule_tree::open_block(std::string_view prelude, block_info info) {
  node n{node_kind::block, info};
  n.text = prelude;
  open_.push_back(add(std::move(n)));
}

// The root stays open, so a stray closing brace cannot empty the stack that add reads.
void rule_tree::close_block() {
  if (open_.size() > 1) open_.pop_back();
}

void rule_tree::declaration(std::string_view name, std::string_view value, bool important) {
  node n{node_kind::declaration};
  n.text = name;
  n.value = value;
  n.important = important;
  add(std::move(n));
}

void rule_tree::statement(std::string_view text, bool terminated) {
  node n{node_kind::statement};
  n.text = text;
  n.terminated = terminated;
  add(std::move(n));
}

void rule_tree::comment(std::string_view text) {
  node n{node_kind::comment};
  n.text = text;
  add(std::move(n));
}

// Only erases indices from the child list; removed nodes stay in nodes_, so indices held elsewhere
// stay valid.
void rule_tree::prune(std::uint32_t block) {
  auto& children = nodes_[block].children;
  std::erase_if(children, [&](std::uint32_t c) { return nodes_[c].removed; });
}

void rule_tree::dedupe(std::uint32_t block) {
  // Within each run of declarations, an earlier copy of a later declaration does nothing.
  std::unordered_set<std::string> seen;
  std::string key;
  const auto& children = nodes_[block].children;
  // Walking backwards keeps the last copy: for a,b,a the later a enters seen first and the earlier
  // a is marked removed. A non-declaration child clears seen, so copies on opposite sides of a
  // nested rule or a statement both stay.
  for (std::size_t i = children.size(); i-- > 0;) {
    node& n = nodes_[children[i]];
    if (n.kind != node_kind::declaration) {
      seen.clear();
      continue;
    }
    // The key is name, NUL, value, then an importance mark, so color:red and color:red!important
    // stay distinct, and the NUL keeps name and value from running together.
    key.assign(n.text);
    key += '\0';
    key += n.value;
    key += n.important ? '!' : ' ';
    if (!seen.insert(key).second) n.removed = true;
  }
  prune(block);
}

bool rule_tree::has_open_statement(std::uint32_t block) const {
  for (auto c : nodes_[block].children) {
    if (nodes_[c].kind == node_kind::statement && !nodes_[c].terminated) return true;
  }
  return false;
}

bool rule_tree::has_block_child(std::uint32_t block) const {
  for (auto c : nodes_[block].children) {
    if (nodes_[c].kind == node_kind::block) return true;
  }
  return false;
}

// True only when both bodies are the same sequence of declarations, position by position; any
// other kind of child, even an identical one, makes them differ.
bool rule_tree::same_body(std::uint32_t a, std::uint32_t b) const {
  const auto& x = nodes_[a].children;
  const auto& y = nodes_[b].children;
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const node& p = nodes_[x[i]];
    const node& q = nodes_[y[i]];
    if (p.kind != node_kind::declaration || q.kind != node_kind::declaration) return false;
    if (p.text != q.text || p.value != q.value || p.important != q.important) return false;
  }
  return true;
}

// Compares each child with its right neighbour and does not advance after a merge, so three equal
// rules in a row collapse into the first in one call. It returns whether anything changed, so
// merge repeats it until nothing does. Merged conditional blocks are queued in again, because
// their joined bodies may now hold mergeable neighbours.
bool rule_tree::merge_children(std::uint32_t block, int level, std::vector<std::uint32_t>& again) {
  auto& children = nodes_[block].children;
  bool changed = false;
  for (std::size_t i = 0; i + 1 < children.size();) {
    node& a = nodes_[children[i]];
    node& b = nodes_[children[i + 1]];
    const bool blocks = a.kind == node_kind::block && b.kind == node_kind::block &&
                        a.info.kind == b.info.kind && a.info.kind != block_kind::other;
    // Something unparsed without its ";" would run into what follows it.
    if (blocks && a.text == b.text && !has_open_statement(children[i]) &&
        !has_open_statement(children[i + 1]) &&
        (a.info.kind == block_kind::conditional || !has_block_child(children[i]))) {
      // Same selector or same condition side by side: one block holds both bodies in order.
      a.children.insert(a.children.end(), b.children.begin(), b.children.end());
      // b's children now belong to a; b is emptied and marked removed so that replay skips it.
      b.children.clear();
      b.removed = true;
      const std::uint32_t merged = children[i];
      children.erase(children.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      if (nodes_[merged].info.kind == block_kind::conditional) {
        again.push_back(merged);
      } else {
        // A joined style rule may repeat a declaration, for example color:red from both halves, so
        // it is deduplicated at once.
        dedupe(merged);
      }
      changed = true;
      continue;
    }
    // At level 3, equal bodies join their selectors: a{x:1} b{x:1} becomes a,b{x:1}. Both lists
    // are checked, since a browser drops a whole list for one selector it does not know.
    if (level >= 3 && blocks && a.info.kind == block_kind::style_rule &&
        same_body(children[i], children[i + 1]) && widely_supported_selector(a.text) &&
        widely_supported_selector(b.text)) {
      a.text += ',';
      a.text += b.text;
      // A selector both rules name stays once, as it would when the merged rule is read again.
      drop_repeated_selectors(a.text, 0);
      b.removed = true;
      children.erase(children.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      changed = true;
      continue;
    }
    ++i;
  }
  return changed;
}

// process handles one block: it prunes, drops the block when it is empty and not of kind other
// (never the root), deduplicates, then merges children for as long as something changes.
void rule_tree::merge(int level) {
  std::vector<std::uint32_t> again;
  auto process = [&](std::uint32_t index) {
    node& n = nodes_[index];
    if (n.kind != node_kind::block || n.removed) return;
    prune(index);
    if (nodes_[index].children.empty() && nodes_[index].info.kind != block_kind::other &&
        index != 0) {
      nodes_[index].removed = true;
      return;
    }
    dedupe(index);
    if (nodes_[index].info.merge_children) {
      while (merge_children(index, level, again)) {
      }
    }
  };
  // Children come after their parents, so walking backwards settles every body before the
  // rules around it are compared.
  for (std::size_t i = nodes_.size(); i-- > 0;) process(static_cast<std::uint32_t>(i));
  // Conditional blocks that were merged during the walk are processed again, so their joined
  // bodies get the same treatment.
  while (!again.empty()) {
    const std::uint32_t index = again.back();
    again.pop_back();
    process(index);
  }
}

// Walks depth first with an explicit stack of (block, next child) positions. close_block is sent
// when a block's children run out, except for the root, whose pop empties the stack. A removed
// node is skipped together with everything under it.
void rule_tree::replay(sink& out) const {
  struct position {
    std::uint32_t block;
    std::size_t next;
  };
  std::vector<position> stack{{0, 0}};
  while (!stack.empty()) {
    position& top = stack.back();
    const auto& children = nodes_[top.block].children;
    if (top.next == children.size()) {
      stack.pop_back();
      if (!stack.empty()) out.close_block();
      continue;
    }
    const node& n = nodes_[children[top.next++]];
    if (n.removed) continue;
    switch (n.kind) {
      case node_kind::block:
        out.open_block(n.text, n.info);
        // top.next has already moved past this child, so its index is at next - 1; top is not read
        // after the push, which may move the stack's storage.
        stack.push_back({children[top.next - 1], 0});
        break;
      case node_kind::declaration:
        out.declaration(n.text, n.value, n.important);
        break;
      case node_kind::statement:
        out.statement(n.text, n.terminated);
        break;
      case node_kind::comment:
        out.comment(n.text);
        break;
    }
  }
}

}  // namespace css
