#pragma once

namespace css {

// Character classes of CSS Syntax Level 3 over UTF-8 bytes: every byte of a non-ASCII character,
// and NUL (read as U+FFFD), counts as a name character.
inline bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
inline bool is_hex_digit(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
inline bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool is_name_start(char c) {
  return is_letter(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80 || c == '\0';
}
inline bool is_name(char c) {
  return is_name_start(c) || is_digit(c) || c == '-';
}
inline bool is_newline(char c) {
  return c == '\n' || c == '\r' || c == '\f';
}
inline bool is_space(char c) {
  return c == ' ' || c == '\t' || is_newline(c);
}
inline char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

}  // namespace css
