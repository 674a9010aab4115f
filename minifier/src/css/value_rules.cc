#include "css/value_rules.h"

#include <algorithm>
#include <array>

#include "css/char_class.h"

namespace css {
namespace {

// Properties where a colour keyword can only mean a colour.
constexpr std::array<std::string_view, 26> kColorProperties = {
    "accent-color",
    "background",
    "background-color",
    "border",
    "border-block-color",
    "border-bottom",
    "border-bottom-color",
    "border-color",
    "border-inline-color",
    "border-left",
    "border-left-color",
    "border-right",
    "border-right-color",
    "border-top",
    "border-top-color",
    "box-shadow",
    "caret-color",
    "color",
    "column-rule-color",
    "fill",
    "outline",
    "outline-color",
    "stop-color",
    "stroke",
    "text-decoration-color",
    "text-shadow",
};

// Properties where a zero with a unit differs from a bare zero.
constexpr std::array<std::string_view, 6> kUnitZeroProperties = {
    "-ms-flex", "-webkit-box-flex", "-webkit-flex", "-webkit-flex-basis", "flex", "flex-basis",
};

// Properties of one to four sides (or corners) that repeat the way margin does.
constexpr std::array<std::string_view, 9> kBoxSideProperties = {
    "border-color", "border-radius", "border-style",  "border-width",   "inset",
    "margin",       "padding",       "scroll-margin", "scroll-padding",
};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

value_rules rules_for_property(std::string_view name) {
  value_rules rules;
  if (name.size() >= 2 && name[0] == '-' && name[1] == '-') {
    rules.verbatim = true;
    return rules;
  }
  char buffer[32];
  if (name.size() > sizeof buffer) {  // longer than any property with rules of its own
    rules.shorten = rules.zero_units = true;
    return rules;
  }
  std::transform(name.begin(), name.end(), buffer, ascii_lower);
  const std::string_view lower(buffer, name.size());
  if (lower == "unicode-range") return rules;  // compacted only: U+0-7F reads as numbers
  rules.shorten = true;
  rules.zero_units = !contains(kUnitZeroProperties, lower);
  std::string_view unprefixed = lower;
  if (unprefixed.starts_with("-webkit-")) unprefixed.remove_prefix(8);
  rules.color_names = contains(kColorProperties, unprefixed);
  rules.font_weight = lower == "font-weight";
  rules.font_family = lower == "font-family";
  // Margins and paddings: their percentages always resolve, so 0% is the length 0.
  rules.zero_percent = lower.starts_with("margin") || lower.starts_with("padding") ||
                       lower.starts_with("scroll-margin") || lower.starts_with("scroll-padding");
  if (contains(kBoxSideProperties, lower)) {
    rules.form = value_form::box_sides;
  } else if (lower == "flex") {
    rules.form = value_form::flex;
  } else if (lower == "background") {
    rules.form = value_form::background;
  } else if (lower == "background-position") {
    rules.form = value_form::background_position;
  }
  return rules;
}

}  // namespace css
