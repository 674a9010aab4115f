/*
 * Rewrites a declaration's value token by token into compact text through a token_writer, applying
 * only the shortenings that value_rules allows. While walking the tokens, write_value tracks how
 * deep it is in functions and blocks, and how many open blocks are guarding ones whose contents
 * must stay as written. It also tracks two ranges: the arguments of rotate()-like functions, where
 * a zero angle may go bare, and the arguments of the outermost gradient, where 0% may become 0. A
 * lone font-weight keyword returns early. Otherwise the finished text is handed to
 * shorten_whole_value for properties with a whole-value form.
 */
#include "css/value_writer.h"

#include <array>
#include <cstdint>

#include "css/char_class.h"
#include "css/color_functions.h"
#include "css/colors.h"
#include "css/numbers.h"
#include "css/token_writer.h"
#include "css/whole_values.h"

namespace css {
namespace {

// Compares text with a literal that is already lowercase, folding only text's ASCII letters;
// "Calc" matches "calc", but lengths must be equal first.
bool equals_lower(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (ascii_lower(text[i]) != lower[i]) return false;
  }
  return true;
}

// Functions whose arguments keep their units and colours as written: math (where 0 and 0px
// differ in type) and substitutions (whose fallback may land anywhere).
bool is_guarded_function(std::string_view name) {
  static constexpr std::array<std::string_view, 26> kGuarded = {
      "abs", "acos",  "asin",  "atan", "atan2", "attr", "calc", "clamp",      "cos",
      "env", "exp",   "hypot", "if",   "log",   "max",  "min",  "mod",        "pow",
      "rem", "round", "sign",  "sin",  "sqrt",  "tan",  "var",  "expression",
  };
  // At most one -webkit- and then one -moz- prefix is stripped, so "-webkit-calc" and "-moz-calc"
  // both count as calc.
  if (name.starts_with("-webkit-")) name.remove_prefix(8);
  if (name.starts_with("-moz-")) name.remove_prefix(5);
  for (auto g : kGuarded) {
    if (equals_lower(name, g)) return true;
  }
  return false;
}

// Units not listed here, such as vw-like newer units or fr, keep their zero with its unit.
bool is_length_unit(std::string_view unit) {
  static constexpr std::array<std::string_view, 14> kUnits = {
      "px", "em", "rem", "ex", "ch", "vw", "vh", "vmin", "vmax", "cm", "mm", "in", "pt", "pc",
  };
  for (auto u : kUnits) {
    if (equals_lower(unit, u)) return true;
  }
  return false;
}

bool is_angle_unit(std::string_view unit) {
  return equals_lower(unit, "deg") || equals_lower(unit, "rad") || equals_lower(unit, "grad") ||
         equals_lower(unit, "turn");
}

// Gradients whose stop positions and centre are lengths or percentages, where 0% is 0.
bool is_gradient(std::string_view name) {
  // Prefixes are stripped in this order, one each, before the case-insensitive comparison.
  if (name.starts_with("-webkit-")) name.remove_prefix(8);
  if (name.starts_with("-moz-")) name.remove_prefix(5);
  if (name.starts_with("-o-")) name.remove_prefix(3);
  return equals_lower(name, "linear-gradient") || equals_lower(name, "radial-gradient") ||
         equals_lower(name, "repeating-linear-gradient") ||
         equals_lower(name, "repeating-radial-gradient");
}

bool is_time_unit(std::string_view unit) {
  return equals_lower(unit, "s") || equals_lower(unit, "ms");
}

// Transform functions whose angles may be a bare 0.
bool takes_bare_zero_angle(std::string_view name) {
  static constexpr std::array<std::string_view, 8> kNames = {
      "rotate", "rotatex", "rotatey", "rotatez", "rotate3d", "skew", "skewx", "skewy",
  };
  if (name.starts_with("-webkit-")) name.remove_prefix(8);
  if (name.starts_with("-moz-")) name.remove_prefix(5);
  if (name.starts_with("-ms-")) name.remove_prefix(4);
  if (name.starts_with("-o-")) name.remove_prefix(3);
  for (auto n : kNames) {
    if (equals_lower(name, n)) return true;
  }
  return false;
}

// The closing parenthesis of a function whose arguments hold no nested block, or 0.
std::size_t flat_function_end(std::span<const token> tokens, std::size_t function) {
  // Returns the first close_paren only if no nested opener comes before it. 0 can mean "none"
  // because a real answer is always at least function + 1. For rotate(0deg) at indices 0..2 it
  // returns 2, and the dimension at 1 lies below it.
  for (std::size_t k = function + 1; k < tokens.size(); ++k) {
    switch (tokens[k].type) {
      case token_type::close_paren:
        return k;
      case token_type::function:
      case token_type::open_paren:
      case token_type::open_square:
      case token_type::open_curly:
        return 0;
      default:
        break;
    }
  }
  return 0;
}

// Words of a font family name that read as something else when unquoted.
bool is_reserved_family_word(std::string_view word) {
  static constexpr std::array<std::string_view, 21> kWords = {
      "inherit",       "initial",       "unset",        "revert",     "revert-layer",
      "default",       "serif",         "sans-serif",   "cursive",    "fantasy",
      "monospace",     "system-ui",     "emoji",        "math",       "fangsong",
      "ui-serif",      "ui-sans-serif", "ui-monospace", "ui-rounded", "blinkmacsystemfont",
      "-apple-system",
  };
  for (auto w : kWords) {
    if (equals_lower(word, w)) return true;
  }
  return false;
}

// Whether a quoted family name reads as the same name written as identifiers: words that start
// like a name, one space between them, none of them a keyword.
bool unquotable_family(std::string_view name) {
  // Splits on single spaces, so a leading, trailing or doubled space yields an empty word and
  // rejects. "Times New Roman" passes; "Sans-Serif" fails because reserved words match in any
  // case.
  if (name.empty()) return false;
  std::size_t start = 0;
  while (true) {
    const std::size_t space = name.find(' ', start);
    const std::string_view word = name.substr(
        start, space == std::string_view::npos ? std::string_view::npos : space - start);
    if (word.empty() || !is_name_start(word[0]) || word[0] == '\0') return false;
    for (char c : word) {
      if (!is_name(c) || c == '\0') return false;
    }
    if (is_reserved_family_word(word)) return false;
    if (space == std::string_view::npos) return true;
    start = space + 1;
  }
}

// Whether the token at i is a whole entry of a comma-separated list (only white space between
// it and the commas or ends around it).
bool whole_list_entry(std::span<const token> tokens, std::size_t i) {
  // Walks back over white space; the entry is whole only if a comma or the start of the list is
  // reached.
  std::size_t b = i;
  while (b > 0 && tokens[b - 1].type == token_type::whitespace) --b;
  if (b > 0 && tokens[b - 1].type != token_type::comma) return false;
  std::size_t e = i + 1;
  while (e < tokens.size() && tokens[e].type == token_type::whitespace) ++e;
  return e == tokens.size() || tokens[e].type == token_type::comma;
}

// A copy of t standing for replacement text, typed so that separators are judged right.
token as_written(const token& t, std::string_view text, const token& last) {
  // text must be non-empty. The copy takes its end from last, so it spans every token the
  // replacement stands for, such as a colour function up to its closing parenthesis.
  token r = t;
  r.type = text[0] == '#' ? token_type::hash : token_type::ident;
  r.end = last.end;
  return r;
}

bool url_safe(std::string_view content) {
  // Bytes from 0x80 up pass. Controls, space, quotes, parentheses and backslash would end or alter
  // an unquoted url, so any of them keeps the quotes.
  if (content.empty()) return false;
  for (char c : content) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80) continue;
    if (u <= 0x20 || u == 0x7F || c == '"' || c == '\'' || c == '(' || c == ')' || c == '\\') {
      return false;
    }
  }
  return true;
}

std::size_t skip_space(std::span<const token> tokens, std::size_t i) {
  while (i < tokens.size() && tokens[i].type == token_type::whitespace) ++i;
  return i;
}

// The url token's text with the white space inside its parentheses removed.
std::string_view trimmed_url(std::string_view text, std::string& scratch) {
  // Expects a '(' and a final ')'. Returns text itself when nothing is trimmed; otherwise the
  // result lives in scratch and is valid only until scratch changes. "url( a.png )" becomes
  // "url(a.png)".
  const std::size_t open = text.find('(');
  std::size_t b = open + 1, e = text.size() - 1;
  while (b < e && is_space(text[b])) ++b;
  while (e > b && is_space(text[e - 1])) --e;
  if (b == open + 1 && e == text.size() - 1) return text;
  scratch.assign(text.substr(0, open + 1));
  scratch.append(text.substr(b, e - b));
  scratch += ')';
  return scratch;
}

}  // namespace

bool write_unquoted_url(std::string_view source, std::span<const token> tokens, std::size_t& i,
                        std::string& text) {
  // White space may surround the string, but the function must hold exactly one unescaped string
  // and then ')'.
  const std::size_t s = skip_space(tokens, i + 1);
  if (s >= tokens.size() || tokens[s].type != token_type::string || (tokens[s].flags & kHasEscape))
    return false;
  const std::size_t c = skip_space(tokens, s + 1);
  if (c >= tokens.size() || tokens[c].type != token_type::close_paren) return false;
  const std::string_view quoted = tokens[s].text(source);
  const std::string_view content = quoted.substr(1, quoted.size() - 2);
  if (!url_safe(content)) return false;
  text.assign("url(");
  text.append(content);
  text += ')';
  // Leaving i on the ')' lets the caller's loop increment resume after the whole function.
  i = c;
  return true;
}

void write_value(std::string_view source, std::span<const token> tokens, const value_rules& rules,
                 std::string& out) {
  // Up to 64 levels, guards_bits records per depth whether that block guards. Past that, every
  // block counts as guarding on both open and close, so guarded stays balanced. A closer at depth
  // 0 is ignored.
  token_writer writer(source, out);
  // Open blocks, and whether each guards its contents (blocks past 64 deep count as guarding).
  std::size_t depth = 0;
  std::uint64_t guards_bits = 0;
  int guarded = 0;
  const auto open = [&](bool guards) {
    if (depth >= 64) guards = true;
    if (guards && depth < 64) guards_bits |= std::uint64_t{1} << depth;
    guarded += guards;
    ++depth;
  };
  const auto close = [&] {
    if (depth == 0) return;
    --depth;
    const bool guards = depth >= 64 || (guards_bits >> depth & 1);
    if (depth < 64) guards_bits &= ~(std::uint64_t{1} << depth);
    guarded -= guards;
  };
  std::string scratch;
  std::size_t bare_zero_angles_until = 0;  // inside rotate() and the like, up to this index
  std::size_t gradient_depth = 0;          // the depth of the arguments of an open gradient
  // Applies only when the whole value is one ident with optional surrounding white space.
  // Returning here also skips the whole-value shortening.
  if (rules.font_weight) {
    const std::size_t f = skip_space(tokens, 0);
    if (f < tokens.size() && skip_space(tokens, f + 1) == tokens.size() &&
        tokens[f].type == token_type::ident) {
      const std::string_view word = tokens[f].text(source);
      if (equals_lower(word, "normal")) return writer.put(tokens[f], "400", true, false, false);
      if (equals_lower(word, "bold")) return writer.put(tokens[f], "700", true, false, false);
    }
  }
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const token& t = tokens[i];
    const std::string_view text = t.text(source);
    switch (t.type) {
      case token_type::whitespace:
        writer.space();
        break;
      case token_type::function: {
        // The function token's text ends in '(', which is dropped to get the name.
        const std::string_view name = text.substr(0, text.size() - 1);
        if (rules.shorten && guarded == 0) {
          scratch.clear();
          // as_written reads tokens[i] after this call, so the written token ends wherever i then
          // stands.
          if (write_short_color_function(source, tokens, i, scratch)) {
            writer.put(as_written(t, scratch, tokens[i]), scratch, true, false, false);
            break;
          }
          // A function with nested blocks gives 0, which switches bare zero angles off for it.
          if (takes_bare_zero_angle(name)) bare_zero_angles_until = flat_function_end(tokens, i);
          // open() has not run yet, so depth + 1 is the depth of this function's arguments. Only
          // the outermost gradient is tracked.
          if (is_gradient(name) && gradient_depth == 0) gradient_depth = depth + 1;
        }
        // Checked even inside guarded functions, since dropping the quotes changes no unit or
        // colour.
        if (rules.shorten && equals_lower(name, "url") &&
            write_unquoted_url(source, tokens, i, scratch)) {
          writer.put(t, scratch, true, false, false);
          break;
        }
        // A colour left as written keeps its arguments as written too: a zero length there is
        // invalid, and writing it bare would make a valid colour that the next run shortens.
        open(is_guarded_function(name) || is_color_function(name));
        writer.put(t, false, true);
        break;
      }
      case token_type::open_paren:
      case token_type::open_square:
      case token_type::open_curly:
        open(false);
        writer.put(t, false, true);
        break;
      case token_type::close_paren:
      case token_type::close_square:
      case token_type::close_curly:
        // Compared before close() lowers depth, because inside the gradient's arguments depth
        // equals gradient_depth.
        if (depth == gradient_depth) gradient_depth = 0;
        close();
        writer.put(t, true, false);
        break;
      case token_type::comma:
        writer.put(t, true, true);
        break;
      case token_type::delim: {
        const bool slash = text[0] == '/';
        writer.put(t, slash, slash);
        break;
      }
      case token_type::number:
      case token_type::percentage:
      case token_type::dimension: {
        // Escaped numbers and percentages stay as written. Escaped dimensions go on, but with
        // plain false they only get their number part rewritten.
        if (!rules.shorten || (t.flags & kHasEscape && t.type != token_type::dimension)) {
          writer.put(t, false, false);
          break;
        }
        scratch.clear();
        if (t.type == token_type::number) {
          write_number(text, true, scratch);
        } else if (t.type == token_type::percentage) {
          const std::string_view number = text.substr(0, text.size() - 1);
          // Inside a gradient this holds only directly among its arguments, not inside a function
          // nested in them. linear-gradient(#fff 0%,#000) gets 0 there.
          if (guarded == 0 && is_zero(number) &&
              (rules.zero_percent || (gradient_depth != 0 && depth == gradient_depth))) {
            scratch = "0";
          } else {
            write_number(number, false, scratch);
            scratch += '%';
          }
        } else {
          const std::string_view number = text.substr(0, t.unit);
          const std::string_view unit = text.substr(t.unit);
          const bool plain = guarded == 0 && !(t.flags & kHasEscape);
          // rotate(0deg) becomes rotate(0) only while i is below the closing index. 0s is not a
          // length, so it goes to write_time and keeps a unit.
          if (plain && is_zero(number) &&
              ((rules.zero_units && is_length_unit(unit)) ||
               (i < bare_zero_angles_until && is_angle_unit(unit)))) {
            scratch = "0";
          } else if (plain && is_time_unit(unit)) {
            write_time(number, unit, scratch);
          } else {
            write_number(number, false, scratch);
            scratch += unit;
          }
        }
        // The third argument tells the writer whether the text differs from the source.
        writer.put(t, scratch, scratch != text, false, false);
        break;
      }
      case token_type::hash:
        scratch.clear();
        if (rules.shorten && guarded == 0 && !(t.flags & kHasEscape) &&
            write_short_hex_color(text.substr(1), scratch)) {
          // The shortened colour keeps the hash type because as_written looks at its leading '#'.
          writer.put(as_written(t, scratch, t), scratch, scratch != text, false, false);
        } else {
          writer.put(t, false, false);
        }
        break;
      case token_type::ident:
        // depth 0 keeps names inside any function or block, such as a var() fallback or a
        // gradient, as written.
        if (rules.color_names && depth == 0 && !(t.flags & kHasEscape)) {
          const std::string_view hex = hex_for_color_name(text);
          if (!hex.empty()) {
            writer.put(t, hex, true, false, false);
            break;
          }
        }
        writer.put(t, false, false);
        break;
      case token_type::url:
        if (rules.shorten && !(t.flags & kHasEscape)) {
          const std::string_view trimmed = trimmed_url(text, scratch);
          writer.put(t, trimmed, trimmed.size() != text.size(), false, false);
        } else {
          writer.put(t, false, false);
        }
        break;
      case token_type::string:
        // Unquoted only at the top level, as a whole comma-separated entry, and without escapes
        // whose meaning the raw text would lose.
        if (rules.font_family && depth == 0 && !(t.flags & kHasEscape) &&
            whole_list_entry(tokens, i) && unquotable_family(text.substr(1, text.size() - 2))) {
          writer.put(t, text.substr(1, text.size() - 2), true, false, false);
        } else {
          writer.put(t, false, false);
        }
        break;
      case token_type::bad_string:
        // It ends at a line break that must stay to end it the same way.
        writer.put(t, false, false);
        writer.line_break();
        break;
      default:
        writer.put(t, false, false);
    }
  }
  // Runs on the already compacted text, so word comparisons there see single spaces.
  if (rules.form != value_form::other) shorten_whole_value(rules.form, out);
}

}  // namespace css
