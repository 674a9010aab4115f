#pragma once

#include <string>
#include <string_view>

namespace korrin::creator {

// The name of the theme generated from one base theme package: `name` followed by the entry from
// its first "-" onward ("base-neptune" and "sample" give "sample-neptune"), or the entry itself
// when it holds no "-".
std::string derive_theme_name(std::string_view entry, std::string_view name);

}  // namespace korrin::creator
