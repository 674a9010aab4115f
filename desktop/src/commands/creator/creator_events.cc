#include "commands/creator/creator_events.h"

#include "relay/status_events.h"

namespace korrin::creator {

void send_status(shell::Window& window, std::string message, bool update) {
  relay::send_status(window, "creator-status", {update, false, std::move(message)});
}

void send_error(shell::Window& window, std::string message, bool update, bool error) {
  relay::send_status(window, "creator-error", {update, error, std::move(message)});
}

void send_done(shell::Window& window) {
  relay::send_status(window, "creator-done", {false, false, "Done"});
}

}  // namespace korrin::creator
