/*
 * Shortens colour spellings in both directions. write_short_hex_color checks and lower-cases hex
 * digits, expands them to eight digits (alpha included), picks the shortest hex spelling, and for
 * an opaque colour uses a keyword from kShortNames when one has exactly that spelling.
 * hex_for_color_name goes the other way: it looks a keyword up in kLongNames, which holds only
 * names that some hex form beats. Both tables use the named_color pair and must keep their hex
 * fields in the shortest lower-case form, because both lookups compare that text exactly.
 */
#include "css/colors.h"

#include <algorithm>
#include <iterator>

#include "css/char_class.h"

namespace css {
namespace {

// A colour keyword paired with its hex spelling, both as views of the literals in the tables
// below.
struct named_color {
  std::string_view name;
  std::string_view hex;  // the shortest hex form
};

// Named colours whose shortest hex form is shorter than the name.
constexpr named_color kLongNames[] = {
    {"aliceblue", "#f0f8ff"},
    {"antiquewhite", "#faebd7"},
    {"aquamarine", "#7fffd4"},
    {"black", "#000"},
    {"blanchedalmond", "#ffebcd"},
    {"blueviolet", "#8a2be2"},
    {"burlywood", "#deb887"},
    {"cadetblue", "#5f9ea0"},
    {"chartreuse", "#7fff00"},
    {"chocolate", "#d2691e"},
    {"cornflowerblue", "#6495ed"},
    {"cornsilk", "#fff8dc"},
    {"darkblue", "#00008b"},
    {"darkcyan", "#008b8b"},
    {"darkgoldenrod", "#b8860b"},
    {"darkgray", "#a9a9a9"},
    {"darkgreen", "#006400"},
    {"darkgrey", "#a9a9a9"},
    {"darkkhaki", "#bdb76b"},
    {"darkmagenta", "#8b008b"},
    {"darkolivegreen", "#556b2f"},
    {"darkorange", "#ff8c00"},
    {"darkorchid", "#9932cc"},
    {"darksalmon", "#e9967a"},
    {"darkseagreen", "#8fbc8f"},
    {"darkslateblue", "#483d8b"},
    {"darkslategray", "#2f4f4f"},
    {"darkslategrey", "#2f4f4f"},
    {"darkturquoise", "#00ced1"},
    {"darkviolet", "#9400d3"},
    {"deeppink", "#ff1493"},
    {"deepskyblue", "#00bfff"},
    {"dodgerblue", "#1e90ff"},
    {"firebrick", "#b22222"},
    {"floralwhite", "#fffaf0"},
    {"forestgreen", "#228b22"},
    {"fuchsia", "#f0f"},
    {"gainsboro", "#dcdcdc"},
    {"ghostwhite", "#f8f8ff"},
    {"goldenrod", "#daa520"},
    {"greenyellow", "#adff2f"},
    {"honeydew", "#f0fff0"},
    {"indianred", "#cd5c5c"},
    {"lavender", "#e6e6fa"},
    {"lavenderblush", "#fff0f5"},
    {"lawngreen", "#7cfc00"},
    {"lemonchiffon", "#fffacd"},
    {"lightblue", "#add8e6"},
    {"lightcoral", "#f08080"},
    {"lightcyan", "#e0ffff"},
    {"lightgoldenrodyellow", "#fafad2"},
    {"lightgray", "#d3d3d3"},
    {"lightgreen", "#90ee90"},
    {"lightgrey", "#d3d3d3"},
    {"lightpink", "#ffb6c1"},
    {"lightsalmon", "#ffa07a"},
    {"lightseagreen", "#20b2aa"},
    {"lightskyblue", "#87cefa"},
    {"lightslategray", "#789"},
    {"lightslategrey", "#789"},
    {"lightsteelblue", "#b0c4de"},
    {"lightyellow", "#ffffe0"},
    {"limegreen", "#32cd32"},
    {"magenta", "#f0f"},
    {"mediumaquamarine", "#66cdaa"},
    {"mediumblue", "#0000cd"},
    {"mediumorchid", "#ba55d3"},
    {"mediumpurple", "#9370db"},
    {"mediumseagreen", "#3cb371"},
    {"mediumslateblue", "#7b68ee"},
    {"mediumspringgreen", "#00fa9a"},
    {"mediumturquoise", "#48d1cc"},
    {"mediumvioletred", "#c71585"},
    {"midnightblue", "#191970"},
    {"mintcream", "#f5fffa"},
    {"mistyrose", "#ffe4e1"},
    {"moccasin", "#ffe4b5"},
    {"navajowhite", "#ffdead"},
    {"oldlace", "#fdf5e6"},
    {"olivedrab", "#6b8e23"},
    {"orangered", "#ff4500"},
    {"palegoldenrod", "#eee8aa"},
    {"palegreen", "#98fb98"},
    {"paleturquoise", "#afeeee"},
    {"palevioletred", "#db7093"},
    {"papayawhip", "#ffefd5"},
    {"peachpuff", "#ffdab9"},
    {"powderblue", "#b0e0e6"},
    {"rosybrown", "#bc8f8f"},
    {"royalblue", "#4169e1"},
    {"saddlebrown", "#8b4513"},
    {"sandybrown", "#f4a460"},
    {"seagreen", "#2e8b57"},
    {"seashell", "#fff5ee"},
    {"skyblue", "#87ceeb"},
    {"slateblue", "#6a5acd"},
    {"slategray", "#708090"},
    {"slategrey", "#708090"},
    {"springgreen", "#00ff7f"},
    {"steelblue", "#4682b4"},
    {"turquoise", "#40e0d0"},
    {"white", "#fff"},
    {"whitesmoke", "#f5f5f5"},
    {"yellow", "#ff0"},
    {"yellowgreen", "#9acd32"},
};

// Named colours shorter than their shortest hex form, by that form.
constexpr named_color kShortNames[] = {
    {"azure", "#f0ffff"},  {"beige", "#f5f5dc"},  {"bisque", "#ffe4c4"}, {"brown", "#a52a2a"},
    {"coral", "#ff7f50"},  {"gold", "#ffd700"},   {"gray", "#808080"},   {"green", "#008000"},
    {"indigo", "#4b0082"}, {"ivory", "#fffff0"},  {"khaki", "#f0e68c"},  {"linen", "#faf0e6"},
    {"maroon", "#800000"}, {"navy", "#000080"},   {"olive", "#808000"},  {"orange", "#ffa500"},
    {"orchid", "#da70d6"}, {"peru", "#cd853f"},   {"pink", "#ffc0cb"},   {"plum", "#dda0dd"},
    {"purple", "#800080"}, {"red", "#f00"},       {"salmon", "#fa8072"}, {"sienna", "#a0522d"},
    {"silver", "#c0c0c0"}, {"snow", "#fffafa"},   {"tan", "#d2b48c"},    {"teal", "#008080"},
    {"tomato", "#ff6347"}, {"violet", "#ee82ee"}, {"wheat", "#f5deb3"},
};

// Compares ASCII case-insensitively by lower-casing only text, so lower must already be all lower
// case, as every table name is.
bool equals_lower(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (ascii_lower(text[i]) != lower[i]) return false;
  }
  return true;
}

}  // namespace

bool write_short_hex_color(std::string_view digits, std::string& out) {
  const std::size_t n = digits.size();
  // Only the four lengths a hex colour can have pass. Every digit is checked before the first
  // write to out, which is why a false return leaves out untouched.
  if (n != 3 && n != 4 && n != 6 && n != 8) return false;
  char d[9] = {};
  for (std::size_t i = 0; i < n; ++i) {
    if (!is_hex_digit(digits[i])) return false;
    d[i] = ascii_lower(digits[i]);
  }
  // Expand to eight digits, then pick the shortest spelling.
  char full[8];
  // Short forms double each digit, and a missing alpha becomes "ff": "abc" gives "aabbccff" and
  // "abcd" gives "aabbccdd".
  if (n <= 4) {
    for (std::size_t i = 0; i < 4; ++i) full[2 * i] = full[2 * i + 1] = i < n ? d[i] : 'f';
  } else {
    // Six digits get "ff" as alpha; eight digits are copied as they are.
    for (std::size_t i = 0; i < 8; ++i) full[i] = i < n ? d[i] : 'f';
  }
  const bool opaque = full[6] == 'f' && full[7] == 'f';
  // When each channel, alpha included, is two equal digits, the three- or four-digit form can
  // stand. "aabbccff" is doubled and opaque, so it prints "#abc"; "aabbcc80" is not doubled, so
  // all eight digits stay.
  const bool doubled =
      full[0] == full[1] && full[2] == full[3] && full[4] == full[5] && full[6] == full[7];
  std::string hex = "#";
  if (doubled) {
    hex += full[0];
    hex += full[2];
    hex += full[4];
    if (!opaque) hex += full[6];
  } else {
    hex.append(full, opaque ? 6 : 8);
  }
  // Only opaque colours can become a keyword, and the search matches the finished spelling:
  // "FF0000" becomes "#f00", which kShortNames maps to "red".
  if (opaque) {
    const auto it = std::find_if(std::begin(kShortNames), std::end(kShortNames),
                                 [&](const named_color& c) { return c.hex == hex; });
    if (it != std::end(kShortNames)) {
      out += it->name;
      return true;
    }
  }
  out += hex;
  return true;
}

std::string_view hex_for_color_name(std::string_view name) {
  // Every name in kLongNames has at least five letters ("black" and "white" are the shortest), so
  // shorter keywords skip the scan.
  if (name.size() < 5) return {};
  // A linear scan. A keyword from kShortNames, or any other word, falls through to the empty
  // result.
  for (const auto& c : kLongNames) {
    if (equals_lower(name, c.name)) return c.hex;
  }
  return {};
}

}  // namespace css
