/*
 * Decides whether a compacted selector list uses only plain selector characters and long-standing
 * pseudo-classes, so rule merging may join it with another. A first pass rejects characters
 * outside plain selectors and checks the name after each colon against a fixed list, skipping past
 * allowed names and simple :not() arguments. A second pass requires every opening parenthesis to
 * follow a colon and a name.
 */
#include "css/selector_support.h"

#include <algorithm>
#include <array>
#include <string>

#include "css/char_class.h"

namespace css {
namespace {

// Lower-case names allowed after ':' or '::'; functional entries include their '(' so a bare 'not'
// or 'hover(' fails the lookup.
constexpr std::array<std::string_view, 24> kPseudos = {
    "active",        "after",        "before",      "checked",         "disabled",
    "empty",         "enabled",      "first-child", "first-letter",    "first-line",
    "first-of-type", "focus",        "hover",       "last-child",      "last-of-type",
    "link",          "not(",         "nth-child(",  "nth-last-child(", "nth-of-type(",
    "only-child",    "only-of-type", "root",        "visited",
};

}  // namespace

bool widely_supported_selector(std::string_view s) {
  if (s.empty()) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\\' || c == '&' || c == '|' || c == '"' || c == '\'' || c == '%' || c == '{' ||
        c == '}' || c == ';' || c == '!' || c == '@' || c == '/') {
      return false;
    }
    if (c == '(') continue;  // only after an allowed pseudo-class, checked below
    if (c != ':') continue;
    // One or two colons are accepted, so ::before and :before match the same entry; the name stops
    // at the first non-name or non-ASCII character.
    std::size_t b = i + 1;
    if (b < s.size() && s[b] == ':') ++b;
    std::size_t e = b;
    while (e < s.size() && (is_name(s[e]) && static_cast<unsigned char>(s[e]) < 0x80)) ++e;
    if (e < s.size() && s[e] == '(') ++e;
    std::string lower(s.substr(b, e - b));
    std::transform(lower.begin(), lower.end(), lower.begin(), ascii_lower);
    if (std::find(kPseudos.begin(), kPseudos.end(), lower) == kPseudos.end()) return false;
    if (lower == "not(") {
      // Only :not() of one simple selector is as old as the rest.
      const std::size_t close = s.find(')', e);
      if (close == std::string_view::npos) return false;
      const std::string_view inner = s.substr(e, close - e);
      // The argument is simple when it is a name optionally led by '.' or '#', as in :not(.x) or
      // :not(p); an empty argument or a lone '.' fails. A bracketed attribute with no other
      // bracket or parenthesis before its final ']' also counts.
      std::size_t k = !inner.empty() && (inner[0] == '.' || inner[0] == '#') ? 1 : 0;
      bool simple = k < inner.size();
      for (; k < inner.size(); ++k) simple = simple && is_name(inner[k]);
      if (inner.size() > 2 && inner.front() == '[' &&
          inner.find_first_of("[]()", 1) == inner.size() - 1)
        simple = true;
      if (!simple) return false;
      // Resume after the ')' so the argument is not checked again for pseudo-classes.
      i = close;
      continue;
    }
    // Skip the name just read; the loop's increment lands on the character after it.
    i = e - 1;
  }
  // Parentheses may only open an allowed functional pseudo-class.
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '(') continue;
    std::size_t b = i;
    while (b > 0 && (is_name(s[b - 1]))) --b;
    if (b == 0 || s[b - 1] != ':') return false;
  }
  return true;
}

}  // namespace css
