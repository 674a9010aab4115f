#pragma once

#include <cstddef>
#include <string_view>

#include "css/token.h"

namespace css {

// What left the input unfinished.
enum class unclosed_kind { none, comment, string, url };

// Splits a sheet into tokens one at a time (CSS Syntax Level 3, without copying). A comment, string
// or url still open at the end of the input stops it with an error; it then yields only `end`.
class tokenizer {
 public:
  explicit tokenizer(std::string_view source) : source_(source) {}

  // Returns the next token; `end` at the end of the input or after an error.
  token next();

  unclosed_kind error() const { return error_; }
  std::size_t error_offset() const { return error_offset_; }

 private:
  char at(std::size_t i) const { return i < source_.size() ? source_[i] : '\0'; }
  bool more(std::size_t i) const { return i < source_.size(); }
  bool valid_escape(std::size_t i) const;
  bool starts_ident(std::size_t i) const;
  bool starts_number(std::size_t i) const;
  void consume_escape();
  void consume_name();
  void consume_string(token& t);
  void consume_numeric(token& t);
  void consume_ident_like(token& t);
  void consume_url(token& t);
  bool consume_bad_url();
  void fail(unclosed_kind kind, std::size_t offset);

  std::string_view source_;
  std::size_t pos_ = 0;
  bool escaped_ = false;
  unclosed_kind error_ = unclosed_kind::none;
  std::size_t error_offset_ = 0;
};

}  // namespace css
