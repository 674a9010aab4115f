/*
 * Drives the whole parse. sheet_parser pulls tokens from one tokenizer and gathers them into items
 * that end at a '{', a ';', a '}' or the end of the input, then turns each item into sink calls.
 * The frames_ stack stands in for recursion: it grows at each opened block and shrinks at each
 * '}'. The context on its top decides where items end and which writer prints them. Errors for
 * unclosed constructs point at the innermost opener's offset.
 */
#include "css/parser.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "css/char_class.h"
#include "css/prelude_writer.h"
#include "css/source_position.h"
#include "css/token_writer.h"
#include "css/tokenizer.h"
#include "css/value_rules.h"
#include "css/value_writer.h"

namespace css {
namespace {

// What a block holds, which decides how its items end and print.
enum class context : std::uint8_t {
  stylesheet,    // top level: rules and at-rules; ";" and "}" belong to a rule's prelude
  rules,         // inside @media and the like at the top level
  declarations,  // inside a style rule or a descriptor at-rule: declarations and nested rules
  keyframes,     // inside @keyframes: keyframe rules
  raw,           // inside an unknown at-rule: compacted, never shortened
};

// How read_item stopped: at a '{' that opens a block, at a ';', at a '}' that closes the current
// block, or at the end of the input.
enum class item_end { block, semicolon, close, eof };

// An opener inside the current item: offset is the position reported if it stays open, and closer
// is the token type that pops it.
struct open_bracket {
  std::uint32_t offset;
  token_type closer;
};

// An open block: ctx governs the items inside it, and open_offset is the '{' reported if the input
// ends before the block closes.
struct frame {
  context ctx;
  std::uint32_t open_offset;
};

bool equals_lower(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (ascii_lower(text[i]) != lower[i]) return false;
  }
  return true;
}

std::string lowered(std::string_view text) {
  std::string s(text);
  std::transform(s.begin(), s.end(), s.begin(), ascii_lower);
  return s;
}

// Function tokens include their '(', so they close with ')'. token_type::end marks a token that
// opens nothing.
token_type closer_of(token_type t) {
  switch (t) {
    case token_type::function:
    case token_type::open_paren:
      return token_type::close_paren;
    case token_type::open_square:
      return token_type::close_square;
    case token_type::open_curly:
      return token_type::close_curly;
    default:
      return token_type::end;
  }
}

std::string_view closer_name(token_type closer) {
  switch (closer) {
    case token_type::close_paren:
      return "parenthesis";
    case token_type::close_square:
      return "bracket";
    default:
      return "block";
  }
}

bool is_conditional(std::string_view name) {
  static constexpr std::array<std::string_view, 7> kNames = {
      "media", "supports", "container", "document", "-moz-document", "scope", "starting-style",
  };
  return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

bool is_descriptor_block(std::string_view name) {
  static constexpr std::array<std::string_view, 9> kNames = {
      "font-face",    "page",         "counter-style",       "property",        "viewport",
      "-ms-viewport", "position-try", "font-palette-values", "view-transition",
  };
  return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

std::string_view without_vendor_prefix(std::string_view name) {
  for (std::string_view prefix : {"-webkit-", "-moz-", "-ms-", "-o-"}) {
    if (name.starts_with(prefix)) return name.substr(prefix.size());
  }
  return name;
}

class sheet_parser {
 public:
  // The sink is held by reference and must outlive the parser; tokens_ reads from the same source
  // view.
  sheet_parser(std::string_view source, bool shorten, sink& out)
      : src_(source), shorten_(shorten), out_(out), tokens_(source) {}

  common::Status run();

 private:
  item_end read_item(context ctx);
  void trim_trailing_space();
  bool custom_property_so_far() const;
  void handle_block(context ctx);
  void handle_statement(context ctx, item_end end);
  bool try_declaration(context ctx);
  // The source text from the first token's start through the last token's end, including anything
  // between them.
  std::string_view slice(std::size_t first, std::size_t last) const {
    return src_.substr(item_[first].begin, item_[last].end - item_[first].begin);
  }
  common::Error error_at(std::size_t offset, std::string_view what) const;
  void assign_verbatim(std::size_t first, std::size_t last, std::string& out) const;

  std::string_view src_;
  bool shorten_;
  sink& out_;
  tokenizer tokens_;
  // Tokens of the current item, without its leading white space and comments; brackets_ tracks
  // which of them are still open.
  std::vector<token> item_;
  std::vector<open_bracket> brackets_;
  std::vector<frame> frames_;
  std::uint32_t block_offset_ = 0;  // where the "{" that ended the last item stands
  bool at_rule_ = false;
  bool junk_ = false;  // a rule prelude holding ";" or "}", which no selector can
  std::string text_;
  std::string value_;
};

common::Error sheet_parser::error_at(std::size_t offset, std::string_view what) const {
  const source_position at = position_of(src_, offset);
  return common::Error{fmt::format("style sheet error at line {}, column {}: unclosed {}", at.line,
                                   at.column, what)};
}

// The source text of the items, ended so that nothing written after it can continue it: a broken
// string or a lone backslash keeps the line break it stood before, and an escape cut off by the
// end of the input is spelled out as the U+FFFD it stands for.
void sheet_parser::assign_verbatim(std::size_t first, std::size_t last, std::string& out) const {
  out.assign(slice(first, last));
  if (item_[last].type == token_type::bad_string || item_[last].is_delim(src_, '\\')) {
    append_line_break(out);
  } else if (ends_in_lone_backslash(out)) {
    out.pop_back();
    out += "\xEF\xBF\xBD";
  }
}

bool sheet_parser::custom_property_so_far() const {
  std::size_t i = 0;
  if (i >= item_.size() || item_[i].type != token_type::ident) return false;
  const std::string_view name = item_[i].text(src_);
  // Only names starting with two hyphens count, and only once the colon has been read. So
  // "--x:{a}" keeps its braces in the value, while "a{" still opens a rule.
  if (name.size() < 2 || name[0] != '-' || name[1] != '-') return false;
  ++i;
  while (i < item_.size() && item_[i].type == token_type::whitespace) ++i;
  return i < item_.size() && item_[i].type == token_type::colon;
}

item_end sheet_parser::read_item(context ctx) {
  item_.clear();
  brackets_.clear();
  at_rule_ = false;
  junk_ = false;
  bool started = false;
  while (true) {
    const token t = tokens_.next();
    if (t.type == token_type::end) return item_end::eof;
    // Before the first real token, white space is skipped and comments go straight to the sink, so
    // they print ahead of the item they precede.
    if (!started) {
      if (t.type == token_type::whitespace) continue;
      if (t.type == token_type::comment) {
        out_.comment(t.text(src_));
        continue;
      }
      if (ctx == context::stylesheet && (t.type == token_type::cdo || t.type == token_type::cdc))
        continue;
      started = true;
      // An item is an at-rule exactly when its first token is an at-keyword; handle_block and
      // handle_statement rely on this when they read item_[0] as the rule name.
      at_rule_ = t.type == token_type::at_keyword;
    }
    // Only tokens outside parentheses and brackets can end an item, so a ';' or '{' inside them
    // stays part of it.
    if (brackets_.empty()) {
      switch (t.type) {
        case token_type::open_curly:
          // A custom property value may hold braces. Breaking out to the bracket logic pushes this
          // '{', so its '}' is matched inside the item instead of ending it.
          if ((ctx == context::declarations || ctx == context::raw) && custom_property_so_far())
            break;
          block_offset_ = t.begin;
          return item_end::block;
        case token_type::semicolon:
          if (at_rule_ || ctx == context::declarations || ctx == context::raw)
            return item_end::semicolon;
          // At these levels a ';' in a rule prelude cannot end it. It stays in the item and marks
          // the prelude as junk.
          junk_ = true;
          break;
        case token_type::close_curly:
          if (ctx != context::stylesheet) return item_end::close;
          // At the top level there is no block to close, so a stray '}' is kept in the prelude as
          // junk and is not put on the bracket stack.
          junk_ = true;
          item_.push_back(t);
          continue;
        default:
          break;
      }
    }
    // A closer counts only if it matches the top of the stack. In "(]" the ']' is kept as a plain
    // token and the ')' is still awaited.
    const token_type closer = closer_of(t.type);
    if (closer != token_type::end) {
      brackets_.push_back({t.begin, closer});
    } else if (!brackets_.empty() && t.type == brackets_.back().closer) {
      brackets_.pop_back();
    }
    item_.push_back(t);
  }
}

void sheet_parser::trim_trailing_space() {
  while (!item_.empty() && item_.back().type == token_type::whitespace) item_.pop_back();
}

void sheet_parser::handle_block(context ctx) {
  trim_trailing_space();
  block_info info;
  context child = context::declarations;
  text_.clear();
  if (at_rule_) {
    // The '@' is dropped and the name lower-cased before the table lookups.
    const std::string name = lowered(item_[0].text(src_).substr(1));
    // Conditional and layer blocks hold the same kind of content as their parent. Inside a style
    // rule they hold declarations, inside an unknown at-rule raw text, and elsewhere rules.
    const context nested = ctx == context::raw            ? context::raw
                           : ctx == context::declarations ? context::declarations
                                                          : context::rules;
    if (without_vendor_prefix(name) == "keyframes") {
      child = context::keyframes;
    } else if (is_conditional(name)) {
      child = nested;
      info.kind = block_kind::conditional;
      info.merge_children = child != context::raw;
    } else if (name == "layer") {
      child = nested;
      info.merge_children = child != context::raw;
    } else if (is_descriptor_block(name)) {
      child = context::declarations;
    } else {
      child = context::raw;
    }
    write_at_rule(src_, item_, shorten_, text_);
  } else if (ctx == context::keyframes) {
    write_keyframe_selector(src_, item_, shorten_, text_);
  } else if (ctx == context::raw) {
    child = context::raw;
    write_generic(src_, item_, text_);
  } else {
    write_selector(src_, item_, shorten_, text_);
    // A prelude that holds ';' or '}', or is empty, opens a block not marked as a style rule.
    if (!junk_ && !item_.empty()) info.kind = block_kind::style_rule;
    info.merge_children = true;
  }
  out_.open_block(text_, info);
  frames_.push_back({child, block_offset_});
}

bool sheet_parser::try_declaration(context ctx) {
  std::size_t i = 0;
  const std::size_t n = item_.size();
  // The "*zoom" form: a '*' touching the next token lets the name start there, and slice(0,
  // name_index) keeps the star in the printed name.
  if (item_[0].is_delim(src_, '*') && n > 1 && item_[1].begin == item_[0].end) i = 1;  // *zoom
  if (item_[i].type != token_type::ident) return false;
  const std::size_t name_index = i++;
  while (i < n && item_[i].type == token_type::whitespace) ++i;
  if (i >= n || item_[i].type != token_type::colon) return false;
  ++i;
  while (i < n && item_[i].type == token_type::whitespace) ++i;
  std::size_t end = n;
  bool important = false;
  // "!important" is found from the end, in any case, with white space allowed around it. "red !
  // IMPORTANT" gives the value "red" with important set.
  if (end > i && item_[end - 1].type == token_type::ident &&
      equals_lower(item_[end - 1].text(src_), "important")) {
    std::size_t bang = end - 1;
    while (bang > i && item_[bang - 1].type == token_type::whitespace) --bang;
    if (bang > i && item_[bang - 1].is_delim(src_, '!')) {
      important = true;
      end = bang - 1;
      while (end > i && item_[end - 1].type == token_type::whitespace) --end;
    }
  }
  const std::string_view property = item_[name_index].text(src_);
  value_rules rules;
  // Shortening rules apply only with shorten and outside raw blocks. Custom properties are always
  // verbatim, whatever rules_for_property returns.
  if (shorten_ && ctx != context::raw) rules = rules_for_property(property);
  if (property.size() >= 2 && property[0] == '-' && property[1] == '-') rules.verbatim = true;
  // A progid ident or an expression( function anywhere in the value makes the whole value
  // verbatim.
  for (std::size_t k = i; k < end && !rules.verbatim; ++k) {
    const token& t = item_[k];
    if ((t.type == token_type::ident && equals_lower(t.text(src_), "progid")) ||
        (t.type == token_type::function && equals_lower(t.text(src_), "expression("))) {
      rules.verbatim = true;  // IE filters and expressions keep their own syntax
    }
  }
  value_.clear();
  const std::span<const token> value(item_.data() + i, end - i);
  if (rules.verbatim) {
    if (end > i) assign_verbatim(i, end - 1, value_);
  } else if (ctx == context::raw) {
    write_generic(src_, value, value_);
  } else {
    write_value(src_, value, rules, value_);
  }
  out_.declaration(slice(0, name_index), value_, important);
  return true;
}

void sheet_parser::handle_statement(context ctx, item_end end) {
  trim_trailing_space();
  // An empty item, as left by a lone ';', prints nothing.
  if (item_.empty()) return;
  text_.clear();
  if (at_rule_) {
    if (equals_lower(item_[0].text(src_), "@charset")) {
      assign_verbatim(0, item_.size() - 1, text_);  // byte for byte, or it is not one
      out_.statement(text_, true);
      return;
    }
    write_at_rule(src_, item_, shorten_, text_);
    out_.statement(text_, true);
    return;
  }
  // A statement that does not have the shape of a declaration, such as "foo bar;" in a rule body,
  // falls back to compact generic text. In other contexts declarations are not tried at all.
  if ((ctx == context::declarations || ctx == context::raw) && try_declaration(ctx)) return;
  write_generic(src_, item_, text_);
  // Here the flag is true only when the item ended at its own ';'; at a '}' or at the end of the
  // input it is false.
  out_.statement(text_, end == item_end::semicolon);
}

common::Status sheet_parser::run() {
  // Offsets are stored as uint32_t in open_bracket and frame, so larger inputs are refused up
  // front.
  if (src_.size() >= 0xFFFFFFFFu) return common::Error{"style sheet too large (4 GiB or more)"};
  frames_.push_back({context::stylesheet, 0});
  while (true) {
    const context ctx = frames_.back().ctx;
    const item_end end = read_item(ctx);
    // Tokenizer errors (an unclosed comment, string or url) are checked before the item is
    // handled, so they take precedence over any bracket or block still open.
    if (tokens_.error() != unclosed_kind::none) {
      const unclosed_kind kind = tokens_.error();
      return error_at(tokens_.error_offset(), kind == unclosed_kind::comment  ? "comment"
                                              : kind == unclosed_kind::string ? "string"
                                                                              : "url");
    }
    switch (end) {
      case item_end::block:
        handle_block(ctx);
        break;
      case item_end::semicolon:
        handle_statement(ctx, end);
        break;
      // The item before a '}' is a last statement without ';' and must print before the block
      // closes. read_item returns close only below the top level, so the root frame is never
      // popped.
      case item_end::close:
        handle_statement(ctx, end);
        out_.close_block();
        frames_.pop_back();
        break;
      case item_end::eof:
        // At the end of the input, an open bracket is reported before an open block, each at its
        // innermost opener.
        if (!brackets_.empty()) {
          return error_at(brackets_.back().offset, closer_name(brackets_.back().closer));
        }
        if (frames_.size() > 1) return error_at(frames_.back().open_offset, "block");
        handle_statement(ctx, end);
        return common::Ok{};
    }
  }
}

}  // namespace

common::Status parse_sheet(std::string_view source, bool shorten, sink& out) {
  sheet_parser parser(source, shorten, out);
  return parser.run();
}

}  // namespace css
