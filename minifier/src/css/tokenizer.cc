/*
 * Splits CSS source into tokens, one per call to next, following the CSS Syntax Level 3 rules with
 * pos_ as the only cursor. next skips ordinary comments and dispatches on the first character; the
 * consume helpers move pos_ past the token and set its type, while escaped_ collects whether any
 * escape was read so next can flag it. An unclosed comment, string or url calls fail, which
 * records the kind and offset and moves pos_ to the end, after which every later call returns an
 * empty end token.
 */
#include "css/tokenizer.h"

#include "css/char_class.h"

namespace css {
namespace {

// Length of the line break at i: 2 for CRLF, 1 for another newline character, and 0 otherwise or
// past the end.
std::size_t newline_length(std::string_view s, std::size_t i) {
  if (i >= s.size()) return 0;
  if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') return 2;
  return is_newline(s[i]) ? 1 : 0;
}

}  // namespace

// A backslash starts an escape unless a newline follows it; a backslash at the very end still
// counts.
bool tokenizer::valid_escape(std::size_t i) const {
  return more(i) && source_[i] == '\\' && !(more(i + 1) && is_newline(source_[i + 1]));
}

// Looks ahead without consuming: '-' must be followed by a name start, another '-' or an escape,
// so '--x' and '-\41' start identifiers while '-1' does not.
bool tokenizer::starts_ident(std::size_t i) const {
  if (!more(i)) return false;
  const char c = source_[i];
  if (c == '-') {
    return (more(i + 1) && (is_name_start(source_[i + 1]) || source_[i + 1] == '-')) ||
           valid_escape(i + 1);
  }
  if (is_name_start(c)) return true;
  return valid_escape(i);
}

// Looks past an optional sign: '+1', '-.5' and '.5' start numbers, while '+.' and a lone '.' do
// not.
bool tokenizer::starts_number(std::size_t i) const {
  char c = at(i);
  if (c == '+' || c == '-') c = at(++i);
  if (is_digit(c) && more(i)) return true;
  return c == '.' && more(i) && more(i + 1) && is_digit(source_[i + 1]);
}

// A hex escape takes up to six hex digits plus one following white space character, with CRLF
// counted as one, so '\41 b' consumes '41 '. Any other escape takes one whole UTF-8 character, so
// a multibyte code point is not split. At the end of input nothing is taken.
void tokenizer::consume_escape() {
  // pos_ is just after the backslash
  escaped_ = true;
  if (!more(pos_)) return;
  if (is_hex_digit(source_[pos_])) {
    for (int n = 0; n < 6 && more(pos_) && is_hex_digit(source_[pos_]); ++n) ++pos_;
    if (more(pos_) && is_space(source_[pos_])) {
      const std::size_t nl = newline_length(source_, pos_);
      pos_ += nl ? nl : 1;
    }
    return;
  }
  // one whole UTF-8 character
  ++pos_;
  while (more(pos_) && (static_cast<unsigned char>(source_[pos_]) & 0xC0) == 0x80) ++pos_;
}

void tokenizer::consume_name() {
  while (more(pos_)) {
    const char c = source_[pos_];
    if (is_name(c)) {
      ++pos_;
    } else if (valid_escape(pos_)) {
      ++pos_;
      consume_escape();
    } else {
      return;
    }
  }
}

// The token starts at the quote, and a quote of the other kind inside it is plain text. A raw
// newline ends it as bad_string without consuming the newline, while a backslash before a newline
// continues the string and counts as an escape.
void tokenizer::consume_string(token& t) {
  const char quote = source_[pos_++];
  while (true) {
    if (!more(pos_)) return fail(unclosed_kind::string, t.begin);
    const char c = source_[pos_];
    if (c == quote) {
      ++pos_;
      t.type = token_type::string;
      return;
    }
    if (is_newline(c)) {
      t.type = token_type::bad_string;  // the newline is not part of it
      return;
    }
    if (c == '\\') {
      ++pos_;
      if (!more(pos_)) continue;
      const std::size_t nl = newline_length(source_, pos_);
      if (nl) {
        pos_ += nl;
        escaped_ = true;
      } else {
        consume_escape();
      }
      continue;
    }
    ++pos_;
  }
}

// Reads a sign, digits, a fraction only when a digit follows '.', and an exponent only when a
// digit follows 'e' and its sign. So in '1em' the 'e' is left for the unit and the token is a
// dimension. kInteger is set only when there is neither fraction nor exponent.
void tokenizer::consume_numeric(token& t) {
  bool integer = true;
  if (source_[pos_] == '+' || source_[pos_] == '-') ++pos_;
  while (more(pos_) && is_digit(source_[pos_])) ++pos_;
  if (at(pos_) == '.' && more(pos_ + 1) && is_digit(source_[pos_ + 1])) {
    integer = false;
    pos_ += 2;
    while (more(pos_) && is_digit(source_[pos_])) ++pos_;
  }
  const char e = at(pos_);
  if (more(pos_) && (e == 'e' || e == 'E')) {
    std::size_t i = pos_ + 1;
    if (at(i) == '+' || at(i) == '-') ++i;
    if (more(i) && is_digit(source_[i])) {
      integer = false;
      pos_ = i;
      while (more(pos_) && is_digit(source_[pos_])) ++pos_;
    }
  }
  if (integer) t.flags |= kInteger;
  if (starts_ident(pos_)) {
    const std::size_t unit = pos_ - t.begin;
    // The offset is capped at 0xFFFF so that it fits the 16-bit field.
    t.unit = unit > 0xFFFF ? 0xFFFF : static_cast<std::uint16_t>(unit);
    consume_name();
    t.type = token_type::dimension;
    if (unit > 0xFFFF) t.flags |= kHasEscape;  // too long to shorten: printed as it stands
  } else if (at(pos_) == '%' && more(pos_)) {
    ++pos_;
    t.type = token_type::percentage;
  } else {
    t.type = token_type::number;
  }
}

// Skips to just past the next ')', stepping over escapes so that an escaped ')' does not end it;
// returns false when the input ends first.
bool tokenizer::consume_bad_url() {
  while (more(pos_)) {
    const char c = source_[pos_];
    if (c == ')') {
      ++pos_;
      return true;
    }
    if (valid_escape(pos_)) {
      ++pos_;
      consume_escape();
    } else {
      ++pos_;
    }
  }
  return false;
}

// Unquoted url contents run to ')'. White space may only come right before the ')', and a quote,
// '(', a non-printable byte or a backslash before a newline turns the token into bad_url, whose
// rest is skipped up to ')'.
void tokenizer::consume_url(token& t) {
  // pos_ is just after "url(" and any white space
  t.type = token_type::url;
  while (true) {
    if (!more(pos_)) return fail(unclosed_kind::url, t.begin);
    const char c = source_[pos_];
    if (c == ')') {
      ++pos_;
      return;
    }
    if (is_space(c)) {
      while (more(pos_) && is_space(source_[pos_])) ++pos_;
      if (!more(pos_)) return fail(unclosed_kind::url, t.begin);
      if (source_[pos_] == ')') {
        ++pos_;
        return;
      }
      t.type = token_type::bad_url;
      if (!consume_bad_url()) fail(unclosed_kind::url, t.begin);
      return;
    }
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\'' || c == '(' || u <= 0x08 || u == 0x0B || (u >= 0x0E && u <= 0x1F) ||
        u == 0x7F) {
      t.type = token_type::bad_url;
      if (!consume_bad_url()) fail(unclosed_kind::url, t.begin);
      return;
    }
    if (c == '\\') {
      if (valid_escape(pos_)) {
        ++pos_;
        consume_escape();
        continue;
      }
      t.type = token_type::bad_url;
      if (!consume_bad_url()) fail(unclosed_kind::url, t.begin);
      return;
    }
    ++pos_;
  }
}

// Only 'url' in any case, followed by '(' and then something other than a quote after optional
// white space, becomes a url token; url("x") stays a function token so that its string is
// tokenized separately.
void tokenizer::consume_ident_like(token& t) {
  consume_name();
  const std::size_t length = pos_ - t.begin;
  const bool is_url = length == 3 && ascii_lower(source_[t.begin]) == 'u' &&
                      ascii_lower(source_[t.begin + 1]) == 'r' &&
                      ascii_lower(source_[t.begin + 2]) == 'l';
  if (at(pos_) == '(' && more(pos_)) {
    ++pos_;
    if (is_url) {
      std::size_t i = pos_;
      while (more(i) && is_space(source_[i])) ++i;
      const char c = at(i);
      // pos_ skips the white space only on this path; for a quoted url it stays right after '('
      // and the white space becomes its own token.
      if (!(more(i) && (c == '"' || c == '\''))) {
        pos_ = i;
        return consume_url(t);
      }
    }
    t.type = token_type::function;
    return;
  }
  t.type = token_type::ident;
}

void tokenizer::fail(unclosed_kind kind, std::size_t offset) {
  error_ = kind;
  error_offset_ = offset;
  pos_ = source_.size();
}

token tokenizer::next() {
  token t;
  if (error_ != unclosed_kind::none) {
    t.begin = t.end = static_cast<std::uint32_t>(source_.size());
    return t;
  }
  // Ordinary comments vanish; a "/*!" comment is a token of its own.
  while (pos_ + 1 < source_.size() && source_[pos_] == '/' && source_[pos_ + 1] == '*') {
    const std::size_t close = source_.find("*/", pos_ + 2);
    if (close == std::string_view::npos) {
      fail(unclosed_kind::comment, pos_);
      t.begin = t.end = static_cast<std::uint32_t>(source_.size());
      return t;
    }
    if (at(pos_ + 2) == '!') {
      t.begin = static_cast<std::uint32_t>(pos_);
      pos_ = close + 2;
      t.end = static_cast<std::uint32_t>(pos_);
      t.type = token_type::comment;
      return t;
    }
    pos_ = close + 2;
    // Several comments in a row are skipped by this loop; the token only learns through
    // kAfterComment that one stood before it.
    t.flags |= kAfterComment;
  }
  t.begin = static_cast<std::uint32_t>(pos_);
  escaped_ = false;
  if (!more(pos_)) {
    t.type = token_type::end;
    t.end = t.begin;
    return t;
  }
  const char c = source_[pos_];
  switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\r':
    case '\f':
      // White space swallows the ordinary comments that follow it.
      while (true) {
        while (more(pos_) && is_space(source_[pos_])) ++pos_;
        if (pos_ + 1 < source_.size() && source_[pos_] == '/' && source_[pos_ + 1] == '*' &&
            at(pos_ + 2) != '!') {
          const std::size_t close = source_.find("*/", pos_ + 2);
          if (close == std::string_view::npos) break;  // reported as the next token
          pos_ = close + 2;
          continue;
        }
        break;
      }
      t.type = token_type::whitespace;
      break;
    case '"':
    case '\'':
      consume_string(t);
      break;
    case '#':
      // '#' followed by a name character or an escape is a hash, as in #fff; otherwise '#' is a
      // delimiter.
      if ((more(pos_ + 1) && is_name(source_[pos_ + 1])) || valid_escape(pos_ + 1)) {
        ++pos_;
        consume_name();
        t.type = token_type::hash;
      } else {
        ++pos_;
        t.type = token_type::delim;
      }
      break;
    case '(':
      ++pos_;
      t.type = token_type::open_paren;
      break;
    case ')':
      ++pos_;
      t.type = token_type::close_paren;
      break;
    case '[':
      ++pos_;
      t.type = token_type::open_square;
      break;
    case ']':
      ++pos_;
      t.type = token_type::close_square;
      break;
    case '{':
      ++pos_;
      t.type = token_type::open_curly;
      break;
    case '}':
      ++pos_;
      t.type = token_type::close_curly;
      break;
    case ',':
      ++pos_;
      t.type = token_type::comma;
      break;
    case ':':
      ++pos_;
      t.type = token_type::colon;
      break;
    case ';':
      ++pos_;
      t.type = token_type::semicolon;
      break;
    case '+':
    case '.':
      // '+' and '.' start a number only when a digit follows, as in '+.5' or '.5'; otherwise they
      // stand alone, so '.a' is a delim and then an ident.
      if (starts_number(pos_)) {
        consume_numeric(t);
      } else {
        ++pos_;
        t.type = token_type::delim;
      }
      break;
    case '-':
      // '-' is tried as a number first, then as '-->', then as an identifier start, so '-1' is
      // numeric, '-->' is cdc and '-a' is an identifier.
      if (starts_number(pos_)) {
        consume_numeric(t);
      } else if (at(pos_ + 1) == '-' && at(pos_ + 2) == '>') {
        pos_ += 3;
        t.type = token_type::cdc;
      } else if (starts_ident(pos_)) {
        consume_ident_like(t);
      } else {
        ++pos_;
        t.type = token_type::delim;
      }
      break;
    case '<':
      // '<' is cdo only when all four characters '<!--' are present.
      if (source_.substr(pos_, 4) == "<!--") {
        pos_ += 4;
        t.type = token_type::cdo;
      } else {
        ++pos_;
        t.type = token_type::delim;
      }
      break;
    case '@':
      // '@' is an at-keyword only when an identifier starts right after it; '@1' gives a delim '@'
      // and then a number.
      if (starts_ident(pos_ + 1)) {
        ++pos_;
        consume_name();
        t.type = token_type::at_keyword;
      } else {
        ++pos_;
        t.type = token_type::delim;
      }
      break;
    case '\\':
      // A backslash that is a valid escape starts an identifier; one before a newline is a lone
      // delim.
      if (valid_escape(pos_)) {
        consume_ident_like(t);
      } else {
        ++pos_;
        t.type = token_type::delim;
      }
      break;
    default:
      if (is_digit(c)) {
        consume_numeric(t);
      } else if (is_name_start(c)) {
        consume_ident_like(t);
      } else {
        ++pos_;
        t.type = token_type::delim;
      }
  }
  // escaped_ was reset before the dispatch, so the flag reflects only the escapes inside this
  // token.
  if (escaped_) t.flags |= kHasEscape;
  t.end = static_cast<std::uint32_t>(pos_);
  return t;
}

}  // namespace css
