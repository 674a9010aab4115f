#include "css/value_writer.h"

#include <array>
#include <cstdint>

#include "css/char_class.h"
#include "css/colors.h"
#include "css/numbers.h"
#include "css/token_writer.h"

namespace css {
namespace {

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
  if (name.starts_with("-webkit-")) name.remove_prefix(8);
  if (name.starts_with("-moz-")) name.remove_prefix(5);
  for (auto g : kGuarded) {
    if (equals_lower(name, g)) return true;
  }
  return false;
}

bool is_length_unit(std::string_view unit) {
  static constexpr std::array<std::string_view, 14> kUnits = {
      "px", "em", "rem", "ex", "ch", "vw", "vh", "vmin", "vmax", "cm", "mm", "in", "pt", "pc",
  };
  for (auto u : kUnits) {
    if (equals_lower(unit, u)) return true;
  }
  return false;
}

bool url_safe(std::string_view content) {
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
  i = c;
  return true;
}

void write_value(std::string_view source, std::span<const token> tokens, const value_rules& rules,
                 std::string& out) {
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
        const std::string_view name = text.substr(0, text.size() - 1);
        if (rules.shorten && equals_lower(name, "url") &&
            write_unquoted_url(source, tokens, i, scratch)) {
          writer.put(t, scratch, true, false, false);
          break;
        }
        open(is_guarded_function(name));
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
        if (!rules.shorten || (t.flags & kHasEscape && t.type != token_type::dimension)) {
          writer.put(t, false, false);
          break;
        }
        scratch.clear();
        if (t.type == token_type::number) {
          write_number(text, true, scratch);
        } else if (t.type == token_type::percentage) {
          write_number(text.substr(0, text.size() - 1), false, scratch);
          scratch += '%';
        } else {
          const std::string_view number = text.substr(0, t.unit);
          const std::string_view unit = text.substr(t.unit);
          if (rules.zero_units && guarded == 0 && !(t.flags & kHasEscape) && is_zero(number) &&
              is_length_unit(unit)) {
            scratch = "0";
          } else {
            write_number(number, false, scratch);
            scratch += unit;
          }
        }
        writer.put(t, scratch, scratch != text, false, false);
        break;
      }
      case token_type::hash:
        scratch.clear();
        if (rules.shorten && guarded == 0 && !(t.flags & kHasEscape) &&
            write_short_hex_color(text.substr(1), scratch)) {
          writer.put(t, scratch, scratch != text, false, false);
        } else {
          writer.put(t, false, false);
        }
        break;
      case token_type::ident:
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
      case token_type::bad_string:
        // It ends at a line break that must stay to end it the same way.
        writer.put(t, false, false);
        writer.line_break();
        break;
      default:
        writer.put(t, false, false);
    }
  }
}

}  // namespace css
