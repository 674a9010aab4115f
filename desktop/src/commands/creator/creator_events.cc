#include "commands/creator/creator_events.h"

#include <algorithm>

#include "relay/status_events.h"

namespace korrin::creator {
namespace {

// A message that updates the log stands for as many complete lines as it ends: the progress line
// it follows is replaced, not the empty line after it.
StatusPayload payload(std::string message, bool update, bool error) {
  StatusPayload sent{update, error, std::move(message)};
  if (update) sent.up = static_cast<int>(std::count(sent.message.begin(), sent.message.end(), '\n'));
  return sent;
}

}  // namespace

void send_status(shell::Window& window, std::string message, bool update) {
  relay::send_status(window, "creator-status", payload(std::move(message), update, false));
}

void send_error(shell::Window& window, std::string message, bool update, bool error) {
  relay::send_status(window, "creator-error", payload(std::move(message), update, error));
}

void send_done(shell::Window& window) {
  relay::send_status(window, "creator-done", {false, false, "Done"});
}

}  // namespace korrin::creator
