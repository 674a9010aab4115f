/*
 * Rewrites rgb(), rgba(), hsl() and hsla() calls in a token stream as a shorter color when the
 * value is exactly representable. write_short_color_function reads the arguments after the
 * function token through read_arguments. It turns them into three whole channels, either directly
 * through whole_channel or through hsl_to_rgb, and writes hex digits through
 * write_short_hex_color, or the word transparent. Any value it cannot prove exact makes it return
 * false with both the index and the output untouched, so the call can be copied as it stood.
 */
#include "css/color_functions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

#include "css/char_class.h"
#include "css/colors.h"

namespace css {
namespace {

struct argument {
  double value;
  token_type type;  // number or percentage
  bool integer;
};

// Compares ignoring ASCII case against a lowercase literal, so "RGB" and "Rgb" match "rgb"; the
// lengths must agree first.
bool equals_lower(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (ascii_lower(text[k]) != lower[k]) return false;
  }
  return true;
}

// Any length: a number read here must be read the same once its leading zeros are gone, or a
// second run would shorten what the first left.
std::optional<double> parse_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const std::string buffer(text);
  char* end = nullptr;
  const double v = std::strtod(buffer.c_str(), &end);
  // strtod must consume the whole text and give a finite value, so trailing characters or an
  // exponent that overflows to infinity are refused.
  if (end != buffer.c_str() + buffer.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Reads the comma-separated numbers and percentages up to the closing parenthesis; the legacy
// syntax that every browser reads. Sets close to the closing parenthesis.
std::optional<std::array<argument, 4>> read_arguments(std::string_view source,
                                                      std::span<const token> tokens,
                                                      std::size_t first, std::size_t want,
                                                      std::size_t& close) {
  std::array<argument, 4> args{};
  std::size_t count = 0;
  bool need_value = true;
  for (std::size_t k = first; k < tokens.size(); ++k) {
    const token& t = tokens[k];
    if (t.type == token_type::whitespace) continue;
    // Tokens flagged with an escape are never read from their raw text; the whole call is left as
    // written.
    if (t.flags & kHasEscape) return std::nullopt;
    if (need_value) {
      // Values and commas must alternate, and a value beyond the wanted count fails: rgb(1,2,3,4)
      // fails at its fourth value.
      if (t.type != token_type::number && t.type != token_type::percentage) return std::nullopt;
      if (count == want) return std::nullopt;
      std::string_view text = t.text(source);
      if (t.type == token_type::percentage) text.remove_suffix(1);
      const auto v = parse_number(text);
      if (!v) return std::nullopt;
      args[count++] = {*v, t.type, (t.flags & kInteger) != 0};
      need_value = false;
    } else if (t.type == token_type::comma) {
      need_value = true;
    } else if (t.type == token_type::close_paren) {
      // Too few values fails, as in rgb(1,2); running out of tokens with no closing parenthesis
      // also fails, below.
      if (count != want) return std::nullopt;
      close = k;
      return args;
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// A channel of 0 to 255 given as an integer or an integer percentage that lands on a whole
// channel value.
std::optional<int> whole_channel(const argument& a) {
  if (!a.integer) return std::nullopt;
  if (a.type == token_type::number) {
    if (a.value < 0 || a.value > 255) return std::nullopt;
    return static_cast<int>(a.value);
  }
  if (a.value < 0 || a.value > 100) return std::nullopt;
  // An integer percentage p is whole only when p*255 divides by 100: 20% gives 5100, so 51, while
  // 10% gives 2550 and is refused.
  const int scaled = static_cast<int>(a.value) * 255;
  if (scaled % 100 != 0) return std::nullopt;
  return scaled / 100;
}

// hsl() in exact arithmetic: channels are whole only when every step divides evenly, which
// doubles check well within their precision for the small integers involved.
std::optional<std::array<int, 3>> hsl_to_rgb(double h, double s, double l) {
  // Folds the hue into [0, 360): -90 becomes 270.
  h = std::fmod(h, 360.0);
  if (h < 0) h += 360.0;
  s /= 100.0;
  l /= 100.0;
  // For hsl(0, 100%, 50%): a is 0.5, f(0) clamps to -1 and gives 1, f(8) and f(4) clamp to 1 and
  // give 0, so 255, 0, 0.
  const auto f = [&](double n) {
    const double k = std::fmod(n + h / 30.0, 12.0);
    const double a = s * std::min(l, 1 - l);
    return l - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
  };
  std::array<int, 3> rgb{};
  const double channels[3] = {f(0), f(8), f(4)};
  for (int c = 0; c < 3; ++c) {
    const double v = channels[c] * 255.0;
    const double rounded = std::round(v);
    // A channel counts as whole only within 1e-9 of an integer; anything else keeps the call
    // unchanged.
    if (std::fabs(v - rounded) > 1e-9 || rounded < 0 || rounded > 255) return std::nullopt;
    rgb[c] = static_cast<int>(rounded);
  }
  return rgb;
}

}  // namespace

bool is_color_function(std::string_view name) {
  return equals_lower(name, "rgb") || equals_lower(name, "rgba") || equals_lower(name, "hsl") ||
         equals_lower(name, "hsla");
}

bool write_short_color_function(std::string_view source, std::span<const token> tokens,
                                std::size_t& i, std::string& out) {
  const std::string_view text = tokens[i].text(source);
  const std::string_view name = text.substr(0, text.size() - 1);
  const bool rgb = equals_lower(name, "rgb"), rgba = equals_lower(name, "rgba");
  const bool hsl = equals_lower(name, "hsl"), hsla = equals_lower(name, "hsla");
  if (!rgb && !rgba && !hsl && !hsla) return false;
  const bool alpha = rgba || hsla;
  std::size_t close = 0;
  const auto args = read_arguments(source, tokens, i + 1, alpha ? 4 : 3, close);
  if (!args) return false;
  bool transparent = false;
  if (alpha) {
    const argument& a = (*args)[3];
    // Alpha must be a plain number equal to 0 or 1: 1 is simply dropped, 0 means transparent, and
    // 0.5 or 50% leave the call alone.
    if (a.type != token_type::number) return false;
    if (a.value == 0) {
      transparent = true;
    } else if (a.value != 1) {
      return false;
    }
  }
  std::array<int, 3> channels{};
  if (rgb || rgba) {
    const token_type kind = (*args)[0].type;
    for (int c = 0; c < 3; ++c) {
      if ((*args)[c].type != kind) return false;  // mixed numbers and percentages: invalid
      const auto v = whole_channel((*args)[c]);
      if (!v) return false;
      channels[c] = *v;
    }
  } else {
    const argument &h = (*args)[0], &s = (*args)[1], &l = (*args)[2];
    // The hue must be a unitless number, while saturation and lightness must be percentages from 0
    // to 100.
    if (h.type != token_type::number || s.type != token_type::percentage ||
        l.type != token_type::percentage || s.value < 0 || s.value > 100 || l.value < 0 ||
        l.value > 100) {
      return false;
    }
    const auto converted = hsl_to_rgb(h.value, s.value, l.value);
    if (!converted) return false;
    channels = *converted;
  }
  if (transparent) {
    // The keyword transparent is black at alpha zero, so any other colour at zero alpha keeps its
    // call.
    if (channels[0] != 0 || channels[1] != 0 || channels[2] != 0) return false;
    out += "transparent";
  } else {
    char digits[7];
    // Two lowercase hex digits per channel, so 255, 0, 0 becomes ff0000 before
    // write_short_hex_color writes it.
    std::snprintf(digits, sizeof digits, "%02x%02x%02x", channels[0], channels[1], channels[2]);
    write_short_hex_color(std::string_view(digits, 6), out);
  }
  // The index ends on the closing parenthesis, marking the whole call as consumed.
  i = close;
  return true;
}

}  // namespace css
