#pragma once

#include <cstdint>
#include <string_view>

namespace css {

// Token kinds of CSS Syntax Level 3. Ordinary comments are not tokens; "/*!" comments are kept.
enum class token_type : std::uint8_t {
  ident,
  function,
  at_keyword,
  hash,
  string,
  bad_string,
  url,
  bad_url,
  delim,
  number,
  percentage,
  dimension,
  whitespace,
  cdo,
  cdc,
  colon,
  semicolon,
  comma,
  open_square,
  close_square,
  open_paren,
  close_paren,
  open_curly,
  close_curly,
  comment,
  end,
};

// Token flags.
inline constexpr std::uint8_t kAfterComment = 1;  // an ordinary comment stood right before it
inline constexpr std::uint8_t kHasEscape = 2;     // its text holds a backslash escape
inline constexpr std::uint8_t kInteger = 4;       // a numeric token written without "." or exponent

// One token: a slice of the source plus what the printer needs to know about it.
struct token {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  token_type type = token_type::end;
  std::uint8_t flags = 0;
  std::uint16_t unit = 0;  // dimension: offset of the unit from begin

  std::string_view text(std::string_view source) const { return source.substr(begin, end - begin); }
  bool is(token_type t) const { return type == t; }
  bool is_delim(std::string_view source, char c) const {
    return type == token_type::delim && source[begin] == c;
  }
};

}  // namespace css
