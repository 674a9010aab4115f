#include "css/token_writer.h"

#include "css/char_class.h"

namespace css {
namespace {

bool is_numeric(token_type t) {
  return t == token_type::number || t == token_type::dimension || t == token_type::percentage;
}

}  // namespace

bool ends_in_lone_backslash(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && text[text.size() - 1 - n] == '\\') ++n;
  return n % 2 == 1;
}

bool needs_separator(token_type before, std::string_view before_text, std::string_view after_text) {
  if (before_text.empty() || after_text.empty()) return false;
  const char a = before_text.back();
  const char b = after_text.front();
  if (a == '/' && b == '*') return true;
  if (a == '\\') return true;
  // A token other than a string or a delimiter ends in white space only where that space closes
  // an escape: the token still ends in a name character, and what follows would continue it.
  const bool name_end = is_name(a) || (is_space(a) && before != token_type::string &&
                                       before != token_type::bad_string);
  if (name_end) {
    if (is_name(b) || b == '\\') return true;
    if (b == '(' && before == token_type::ident) return true;
    if (is_numeric(before) && (b == '.' || b == '%' || b == '+')) return true;
  }
  if ((a == '#' || a == '@') && (is_name(b) || b == '\\')) return true;
  // A lone "." (a class selector's) cannot start a number: a digit after it would have made one.
  if ((a == '.' || a == '+' || a == '-') && (is_digit(b) || (b == '.' && after_text.size() > 1)))
    return true;
  if (a == '<' && b == '!') return true;
  if (a == '-' && b == '>') return true;
  return false;
}

void token_writer::put(const token& t, std::string_view text, bool changed, bool drop_space_before,
                       bool drop_space_after) {
  if (has_prev_) {
    const std::string_view before(out_.data() + prev_begin_in_out_,
                                  out_.size() - prev_begin_in_out_);
    if (pending_space_) {
      if (!(drop_space_before || prev_drops_space_) || needs_separator(prev_type_, before, text)) {
        out_ += ' ';
      }
    } else if ((changed || prev_changed_ || prev_end_ != t.begin) &&
               needs_separator(prev_type_, before, text)) {
      out_ += "/**/";
    }
  }
  prev_begin_in_out_ = out_.size();
  if (t.type != token_type::delim && ends_in_lone_backslash(text)) {
    // An escape cut off by the end of the input stands for U+FFFD; spelled out it cannot
    // swallow what we write after it.
    out_.append(text.substr(0, text.size() - 1));
    out_ += "\xEF\xBF\xBD";
  } else {
    out_ += text;
  }
  if (t.type == token_type::delim && text == "\\") out_ += '\n';  // a backslash before a line break
  has_prev_ = true;
  pending_space_ = false;
  prev_drops_space_ = drop_space_after;
  prev_changed_ = changed;
  prev_type_ = t.type;
  prev_end_ = t.end;
}

}  // namespace css
