/*
 * Theme creation throws NotBuilt naming create_theme instead of doing any work.
 */
#include "api/bodies.h"

namespace korrin::api {

void create_theme(shell::Window&, const ThemeArgs&) { throw NotBuilt{"create_theme"}; }

}  // namespace korrin::api
