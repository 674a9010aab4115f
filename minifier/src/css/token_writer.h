#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "css/token.h"

namespace css {

// Whether two texts written back to back would read as other tokens than they were, so that
// something must stand between them ("1" "px", "a" "(", "#" "x", "/" "*").
bool needs_separator(token_type before, std::string_view before_text, std::string_view after_text);

// Whether text ends in a backslash that escapes nothing (the input ended there).
bool ends_in_lone_backslash(std::string_view text);

// Appends the line break that ends a broken string. After a carriage return (an escaped one, the
// string's last character) a line feed would join it into one escaped break and reopen the
// string, so another carriage return ends it.
inline void append_line_break(std::string& out) {
  out += !out.empty() && out.back() == '\r' ? '\r' : '\n';
}

// Writes tokens compactly: white space between two tokens becomes one space unless both sides
// allow dropping it, and tokens that would run together get a separator they did not need before.
class token_writer {
 public:
  token_writer(std::string_view source, std::string& out) : source_(source), out_(out) {}

  // Notes white space (or a comment) before the next token.
  void space() { pending_space_ = has_prev_; }

  // Writes a token as `text`. `changed` says the text differs from the token's source; the
  // drop flags say white space before or after this token is insignificant.
  void put(const token& t, std::string_view text, bool changed, bool drop_space_before,
           bool drop_space_after);
  void put(const token& t, bool drop_space_before, bool drop_space_after) {
    put(t, t.text(source_), false, drop_space_before, drop_space_after);
  }

  // Writes the line break that ends a broken string; it also stands for white space after it.
  void line_break() {
    append_line_break(out_);
    prev_drops_space_ = true;
  }

  bool empty() const { return !has_prev_; }
  token_type last_type() const { return prev_type_; }
  char last_char() const { return out_.empty() ? '\0' : out_.back(); }

 private:
  std::string_view source_;
  std::string& out_;
  bool has_prev_ = false;
  bool pending_space_ = false;
  bool prev_drops_space_ = false;
  bool prev_changed_ = false;
  token_type prev_type_ = token_type::end;
  std::uint32_t prev_end_ = 0;
  std::size_t prev_begin_in_out_ = 0;
};

}  // namespace css
