/*
 * Sets a window's title with the start-up notice, if any, placed in front of it.
 */
#include "commands/bodies.h"
#include "commands/window/title_notice.h"

namespace korrin::api {

void update_title(shell::App&, shell::Window& window, const std::string& title) {
  window.set_title(noticed_title(title));
}

}  // namespace korrin::api
