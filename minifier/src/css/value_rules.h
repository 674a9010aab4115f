#pragma once

#include <string_view>

namespace css {

// Properties whose value as a whole has shorter equivalent forms.
enum class value_form : unsigned char {
  other,
  box_sides,            // margin, padding, border-width, ...: 1 to 4 sides
  flex,                 // flex: the keywords for "0 0 auto" and "1 1 auto"
  background,           // background: the lone keyword for every initial value
  background_position,  // background-position: one keyword for a pair with "center"
};

// Which shortenings a declaration's value may take, decided by its property.
struct value_rules {
  bool verbatim = false;      // printed exactly as written (custom properties, IE filters)
  bool shorten = false;       // numbers, urls and hex colours
  bool zero_units = false;    // 0px -> 0
  bool zero_percent = false;  // 0% -> 0 where a percentage of anything is a length
  bool color_names = false;   // white -> #fff at the top level of the value
  bool font_weight = false;   // normal -> 400, bold -> 700
  bool font_family = false;   // "Arial" -> Arial where the words read as the same name
  value_form form = value_form::other;
};

// The rules for a property name (without a hack prefix such as "*"), at minification level 1+.
value_rules rules_for_property(std::string_view name);

}  // namespace css
