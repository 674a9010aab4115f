#pragma once

#include <string_view>

namespace css {

// Which shortenings a declaration's value may take, decided by its property.
struct value_rules {
  bool verbatim = false;     // printed exactly as written (custom properties, IE filters)
  bool shorten = false;      // numbers, urls and hex colours
  bool zero_units = false;   // 0px -> 0
  bool color_names = false;  // white -> #fff at the top level of the value
  bool font_weight = false;  // normal -> 400, bold -> 700
};

// The rules for a property name (without a hack prefix such as "*"), at minification level 1+.
value_rules rules_for_property(std::string_view name);

}  // namespace css
