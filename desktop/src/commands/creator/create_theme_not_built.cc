#include "commands/bodies.h"

namespace korrin::api {

// The creator needs libcurl and libarchive, which this build has not.
void create_theme(shell::Window&, const ThemeArgs&) {
  throw NotBuilt{"create_theme"};
}

}  // namespace korrin::api
