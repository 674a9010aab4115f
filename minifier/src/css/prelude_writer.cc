/*
 * Prints rule preludes through token_writer: selectors, keyframe selectors, at-rule preludes and,
 * for anything else, plain compacted tokens. With shortening on, selectors lose an implied '*',
 * get shorter :nth-* arguments and unquoted attribute values, and then lose repeated
 * comma-separated parts. Keyframe selectors swap "from" and "100%" for shorter equivalents, and
 * at-rule preludes unquote url() arguments. A prelude holding ';', braces, comments or bad tokens
 * gets none of the selector shortening. Every writer appends to out, so drop_repeated_selectors
 * works only on the text after an offset recorded first.
 */
#include "css/prelude_writer.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "css/char_class.h"
#include "css/token_writer.h"
#include "css/value_writer.h"

namespace css {
namespace {

// Whether a string can stand as an identifier without quotes or escapes: "foo", "-a" and "--x"
// pass, while "1a", "-1" and "" do not.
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
  // A comma counts too, so a '*' right after a list separator is treated like one after a
  // combinator.
  if (t.type == token_type::comma) return true;
  if (t.type != token_type::delim) return false;
  const char c = source[t.begin];
  return c == '>' || c == '+' || c == '~';
}

// Whether the "*" at tokens[i] starts a compound selector that goes on with a class, id,
// attribute or pseudo-class, where the universal selector is implied anyway ("*.a" = ".a").
bool implied_universal(std::string_view source, std::span<const token> tokens, std::size_t i) {
  // The next token must touch the star; with white space between them, the star stands alone and
  // is needed.
  if (i + 1 >= tokens.size() || tokens[i + 1].begin != tokens[i].end) return false;
  const token& next = tokens[i + 1];
  if (next.is_delim(source, '.') || next.type == token_type::colon) {
    // Only before a whole class or pseudo-class: "*:" or "*." alone is no selector, and without
    // the star it would read as something else (a white space before it as a combinator).
    if (i + 2 >= tokens.size() || tokens[i + 2].begin != next.end) return false;
    const token_type after = tokens[i + 2].type;
    // After ':' the next token may also be a function (":not(") or another colon ("::before");
    // after '.' only an ident, the class name, will do.
    const bool named = after == token_type::ident ||
                       (next.type == token_type::colon &&
                        (after == token_type::function || after == token_type::colon));
    if (!named) return false;
  } else if (next.type != token_type::hash && next.type != token_type::open_square) {
    return false;
  }
  // The star must begin a compound: it must be the first token or follow white space, a comma, a
  // combinator, a function or an opening parenthesis. After anything else, as in "ns|*.a", it
  // stays.
  if (i == 0) return true;
  const token& prev = tokens[i - 1];
  return prev.type == token_type::whitespace || prev.type == token_type::comma ||
         prev.type == token_type::function || prev.type == token_type::open_paren ||
         is_combinator(prev, source);
}

bool equals_lower(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (ascii_lower(text[k]) != lower[k]) return false;
  }
  return true;
}

// For :nth-child( and its kin at tokens[i] holding just "even" or "2n+1" (white space around it
// allowed), the shorter spelling of that argument ("2n", "odd"), with last set to the argument's
// final token; else empty.
std::string_view shorter_nth_argument(std::string_view source, std::span<const token> tokens,
                                      std::size_t i, std::size_t& last) {
  const std::string_view name = tokens[i].text(source);
  if (!equals_lower(name, "nth-child(") && !equals_lower(name, "nth-last-child(") &&
      !equals_lower(name, "nth-of-type(") && !equals_lower(name, "nth-last-of-type(")) {
    return {};
  }
  const auto at = [&](std::size_t k, token_type type) {
    return k < tokens.size() && tokens[k].type == type && !(tokens[k].flags & kHasEscape);
  };
  const auto closes = [&](std::size_t k) {
    while (k < tokens.size() && tokens[k].type == token_type::whitespace) ++k;
    return at(k, token_type::close_paren);
  };
  std::size_t a = i + 1;
  while (a < tokens.size() && tokens[a].type == token_type::whitespace) ++a;
  if (at(a, token_type::ident) && equals_lower(tokens[a].text(source), "even") && closes(a + 1)) {
    last = a;
    return "2n";
  }
  // "2n+1" arrives as a dimension "2n" and a number "+1", both matched exactly, so "2n + 1" or
  // "2N+1" is left alone.
  if (at(a, token_type::dimension) && tokens[a].text(source) == "2n" &&
      at(a + 1, token_type::number) && tokens[a + 1].text(source) == "+1" && closes(a + 2)) {
    last = a + 1;
    return "odd";
  }
  return {};
}

// Whether a prelude holds ";" or braces, which no selector can: it is kept as written.
bool is_broken_prelude(std::span<const token> tokens) {
  for (const token& t : tokens) {
    // Bad strings, bad urls and comments count as broken too, so any of them turns off selector
    // shortening and duplicate dropping.
    if (t.type == token_type::semicolon || t.type == token_type::open_curly ||
        t.type == token_type::close_curly || t.type == token_type::bad_string ||
        t.type == token_type::bad_url || t.type == token_type::comment) {
      return true;
    }
  }
  return false;
}

void write_selector_tokens(std::string_view source, std::span<const token> tokens, bool shorten,
                           bool keyframes, std::string& out) {
  token_writer writer(source, out);
  int square = 0;
  bool after_equals = false;
  const bool simplify = shorten && !keyframes && !is_broken_prelude(tokens);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const token& t = tokens[i];
    if (t.type == token_type::whitespace) {
      writer.space();
      continue;
    }
    // White space continues the loop before this point, so in "[a= "b"]" the string still counts
    // as right after the '='.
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
      case token_type::function: {
        writer.put(t, false, true);
        std::size_t last = i;
        // On a match, every token after the function name through last, including white space
        // before the argument, is replaced by the one shorter spelling, and the loop resumes after
        // last.
        const std::string_view nth = simplify ? shorter_nth_argument(source, tokens, i, last) : "";
        if (!nth.empty()) {
          writer.put(tokens[last], nth, true, true, false);
          i = last;
        }
        break;
      }
      case token_type::open_paren:
        writer.put(t, false, true);
        break;
      case token_type::close_paren:
        writer.put(t, true, false);
        break;
      case token_type::delim:
        // Only stars outside attribute brackets are considered, and a dropped star has still
        // cleared after_equals above.
        after_equals = square > 0 && source[t.begin] == '=';
        if (simplify && square == 0 && source[t.begin] == '*' &&
            implied_universal(source, tokens, i)) {
          break;
        }
        // Inside brackets every delim, such as '=' or '~', gets the same flags as commas and
        // combinators; other delims outside brackets get neither.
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
        // A string is unquoted only right after '=' inside brackets and only when it is an
        // identifier without escapes: [a="b"] becomes [a=b], while [a="1"] stays.
        if (shorten && was_after_equals && !(t.flags & kHasEscape) && is_plain_ident(inner)) {
          writer.put(t, inner, true, false, false);
        } else {
          writer.put(t, false, false);
        }
        break;
      }
      case token_type::ident: {
        const std::string_view text = t.text(source);
        // In keyframe selectors "from" in any case becomes "0%" and "100%" becomes "to", each two
        // characters shorter. This runs even for broken preludes.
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

void drop_repeated_selectors(std::string& out, std::size_t start) {
  const std::string_view text = std::string_view(out).substr(start);
  if (text.find(',') == std::string_view::npos) return;
  // Reused across calls on the same thread. Its views point into out and are cleared before each
  // new fill.
  thread_local std::vector<std::string_view> parts;
  parts.clear();
  int depth = 0;
  std::size_t begin = 0;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    // Escaped characters and quoted strings are skipped, and commas inside parentheses or brackets
    // are ignored, so ":is(a,b)" or '[x="a,b"]' does not split.
    if (c == '\\') {
      ++k;
    } else if (c == '"' || c == '\'') {
      while (++k < text.size() && text[k] != c) {
        if (text[k] == '\\') ++k;
      }
    } else if (c == '(' || c == '[') {
      ++depth;
    } else if (c == ')' || c == ']') {
      --depth;
    } else if (c == ',' && depth == 0) {
      parts.push_back(text.substr(begin, k - begin));
      begin = k + 1;
    }
  }
  parts.push_back(text.substr(std::min(begin, text.size())));
  // Long lists are checked through a hash set, short ones pairwise.
  std::unordered_set<std::string_view> seen;
  std::vector<bool> repeat(parts.size());
  bool any = false;
  for (std::size_t p = 0; p < parts.size(); ++p) {
    // Parts compare as printed text, so only identical spellings count. "a,b,a" keeps "a,b", with
    // the first occurrence staying.
    if (parts.size() > 16) {
      repeat[p] = !seen.insert(parts[p]).second;
    } else {
      repeat[p] = std::find(parts.begin(), parts.begin() + p, parts[p]) != parts.begin() + p;
    }
    any = any || repeat[p];
  }
  if (!any) return;
  // kept is built completely before out is replaced, because parts still point into out's old
  // text.
  std::string kept;
  for (std::size_t p = 0; p < parts.size(); ++p) {
    if (repeat[p]) continue;
    if (!kept.empty()) kept += ',';
    kept += parts[p];
  }
  out.replace(start, std::string::npos, kept);
}

void write_selector(std::string_view source, std::span<const token> tokens, bool shorten,
                    std::string& out) {
  // The start offset limits duplicate dropping to this selector's own text and leaves what out
  // already held.
  const std::size_t start = out.size();
  write_selector_tokens(source, tokens, shorten, false, out);
  if (shorten && !is_broken_prelude(tokens)) drop_repeated_selectors(out, start);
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
        // Colons and the delims '<', '>', '=' and '/' get both flags only inside parentheses, as
        // in "(min-width:1px)" or "(width>=1px)"; outside parentheses they get neither.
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

// Compacts white space and nothing more. The parser uses it for raw blocks and for statements that
// are neither at-rules nor declarations.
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
