/*
 * Builds a theme name by keeping a base theme's suffix from its first dash.
 */
#include "commands/creator/theme_name.h"

namespace korrin::creator {

std::string derive_theme_name(std::string_view entry, std::string_view name) {
  std::size_t dash = entry.find('-');
  if (dash == std::string_view::npos) return std::string(entry);
  std::string theme(name);
  // substr(dash) keeps the dash: "base-neptune-touch" with "sample" gives "sample-neptune-touch".
  theme += entry.substr(dash);
  return theme;
}

}  // namespace korrin::creator
