/*
 * Appends each item straight to the output as the sink calls arrive. With drop_empty, a ';' is
 * held back in semicolon_ until another item follows, so none is written before '}'. Each open
 * block records a frame that lets close_block cut the block out again when nothing was written
 * inside it.
 */
#include "css/stream_printer.h"

namespace css {

void stream_printer::begin_item() {
  if (semicolon_) out_ += ';';
  semicolon_ = false;
  if (!frames_.empty()) frames_.back().has_content = true;
}

void stream_printer::end_item(bool terminated) {
  if (!terminated) return;
  if (drop_empty_) {
    semicolon_ = true;
  } else {
    out_ += ';';
  }
}

void stream_printer::open_block(std::string_view prelude, block_info info) {
  frames_.push_back(
      {out_.size(), semicolon_, drop_empty_ && info.kind != block_kind::other, false});
  if (semicolon_) out_ += ';';
  semicolon_ = false;
  out_ += prelude;
  out_ += '{';
}

void stream_printer::close_block() {
  const frame f = frames_.back();
  frames_.pop_back();
  // An empty block is cut off at its mark and the ';' owed before it is owed again: a:b;x{} leaves
  // a:b with the ';' still pending.
  if (f.droppable && !f.has_content) {
    out_.resize(f.mark);
    semicolon_ = f.semicolon_before;
    return;
  }
  semicolon_ = false;
  out_ += '}';
  if (!frames_.empty()) frames_.back().has_content = true;
}

void stream_printer::declaration(std::string_view name, std::string_view value, bool important) {
  begin_item();
  out_ += name;
  out_ += ':';
  out_ += value;
  if (important) out_ += "!important";
  end_item(true);
}

void stream_printer::statement(std::string_view text, bool terminated) {
  begin_item();
  out_ += text;
  end_item(terminated);
}

// A comment never owes a ';' of its own.
void stream_printer::comment(std::string_view text) {
  begin_item();
  out_ += text;
}

void stream_printer::finish() {
  if (semicolon_) out_ += ';';
  semicolon_ = false;
}

}  // namespace css
