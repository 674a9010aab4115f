#pragma once

#include <string>

#include "shell/window.h"

// The creator's three events on the window that invoked it.
namespace korrin::creator {

void send_status(shell::Window& window, std::string message, bool update = false);
void send_error(shell::Window& window, std::string message, bool update = false,
                bool error = false);
void send_done(shell::Window& window);

}  // namespace korrin::creator
