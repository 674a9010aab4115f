/*
 * Sets the given window's title to the text passed; the app is ignored.
 */
#include "api/bodies.h"

namespace korrin::api {

void update_title(shell::App&, shell::Window& window, const std::string& title) {
  window.set_title(title);
}

}  // namespace korrin::api
