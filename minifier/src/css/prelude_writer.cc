#include "css/prelude_writer.h"

#include "css/char_class.h"
#include "css/token_writer.h"
#include "css/value_writer.h"

namespace css {
namespace {

bool is_plain_ident(std::string_view s) {
  if (s.empty()) return false;
  std::size_t i = 0;
  if (s[0] == '-') {
    if (s.size() < 2 || !(is_name_start(s[1]) || s[1] == '-')) return false;
    i = 2;
  } else if (!is_name_start(s[0])) {
    return false;
  }
  for (; i < s.size(); ++i) {
    if (!is_name(s[i])) return false;
  }
  return true;
}

bool is_combinator(const token& t, std::string_view source) {
  if (t.type == token_type::comma) return true;
  if (t.type != token_type::delim) return false;
  const char c = source[t.begin];
  return c == '>' || c == '+' || c == '~';
}

void write_selector_tokens(std::string_view source, std::span<const token> tokens, bool shorten,
                           bool keyframes, std::string& out) {
  token_writer writer(source, out);
  int square = 0;
  bool after_equals = false;
  for (const token& t : tokens) {
    if (t.type == token_type::whitespace) {
      writer.space();
      continue;
    }
    const bool was_after_equals = after_equals;
    after_equals = false;
    switch (t.type) {
      case token_type::open_square:
        ++square;
        writer.put(t, false, true);
        break;
      case token_type::close_square:
        if (square > 0) --square;
        writer.put(t, true, false);
        break;
      case token_type::function:
      case token_type::open_paren:
        writer.put(t, false, true);
        break;
      case token_type::close_paren:
        writer.put(t, true, false);
        break;
      case token_type::delim:
        after_equals = square > 0 && source[t.begin] == '=';
        if (square > 0 || is_combinator(t, source)) {
          writer.put(t, true, true);
        } else {
          writer.put(t, false, false);
        }
        break;
      case token_type::comma:
        writer.put(t, true, true);
        break;
      case token_type::string: {
        const std::string_view text = t.text(source);
        const std::string_view inner = text.substr(1, text.size() - 2);
        if (shorten && was_after_equals && !(t.flags & kHasEscape) && is_plain_ident(inner)) {
          writer.put(t, inner, true, false, false);
        } else {
          writer.put(t, false, false);
        }
        break;
      }
      case token_type::ident: {
        const std::string_view text = t.text(source);
        if (keyframes && shorten && text.size() == 4 && ascii_lower(text[0]) == 'f' &&
            ascii_lower(text[1]) == 'r' && ascii_lower(text[2]) == 'o' &&
            ascii_lower(text[3]) == 'm') {
          writer.put(t, "0%", true, false, false);
        } else {
          writer.put(t, false, false);
        }
        break;
      }
      case token_type::percentage:
        if (keyframes && shorten && t.text(source) == "100%") {
          writer.put(t, "to", true, false, false);
        } else {
          writer.put(t, false, false);
        }
        break;
      case token_type::bad_string:
        writer.put(t, false, false);
        writer.line_break();
        break;
      default:
        writer.put(t, false, false);
    }
  }
}

}  // namespace

void write_selector(std::string_view source, std::span<const token> tokens, bool shorten,
                    std::string& out) {
  write_selector_tokens(source, tokens, shorten, false, out);
}

void write_keyframe_selector(std::string_view source, std::span<const token> tokens, bool shorten,
                             std::string& out) {
  write_selector_tokens(source, tokens, shorten, true, out);
}

void write_at_rule(std::string_view source, std::span<const token> tokens, bool shorten,
                   std::string& out) {
  token_writer writer(source, out);
  int parens = 0;
  std::string url;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const token& t = tokens[i];
    switch (t.type) {
      case token_type::whitespace:
        writer.space();
        break;
      case token_type::function: {
        const std::string_view text = t.text(source);
        if (shorten && text.size() == 4 && ascii_lower(text[0]) == 'u' &&
            ascii_lower(text[1]) == 'r' && ascii_lower(text[2]) == 'l' &&
            write_unquoted_url(source, tokens, i, url)) {
          writer.put(t, url, true, false, false);
          break;
        }
        ++parens;
        writer.put(t, false, true);
        break;
      }
      case token_type::open_paren:
        ++parens;
        writer.put(t, false, true);
        break;
      case token_type::close_paren:
        if (parens > 0) --parens;
        writer.put(t, true, false);
        break;
      case token_type::comma:
        writer.put(t, true, true);
        break;
      case token_type::colon:
        writer.put(t, parens > 0, parens > 0);
        break;
      case token_type::delim: {
        const char c = source[t.begin];
        const bool relation = parens > 0 && (c == '<' || c == '>' || c == '=' || c == '/');
        writer.put(t, relation, relation);
        break;
      }
      case token_type::bad_string:
        writer.put(t, false, false);
        writer.line_break();
        break;
      default:
        writer.put(t, false, false);
    }
  }
}

void write_generic(std::string_view source, std::span<const token> tokens, std::string& out) {
  token_writer writer(source, out);
  for (const token& t : tokens) {
    if (t.type == token_type::whitespace) {
      writer.space();
    } else {
      writer.put(t, false, false);
      if (t.type == token_type::bad_string) {
        writer.line_break();
      }
    }
  }
}

}  // namespace css
