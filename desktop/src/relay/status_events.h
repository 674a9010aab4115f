#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "records/records.h"
#include "shell/window.h"

namespace korrin::relay {

// The pause before every status and error event, which keeps a chatty tool to about 100 events a
// second. Tests set it to zero.
inline constexpr std::chrono::milliseconds kEventPause{10};

// The three events of a tool, named after its tool word ("theme" gives "theme-status", ...).
struct ToolEvents {
  explicit ToolEvents(std::string_view word);
  std::string status;
  std::string error;
  std::string done;
};

// Sends one event with its status record to the window.
void send_status(shell::Window& window, std::string_view event, const StatusPayload& payload);

// Sleeps for the pause; no call at all when it is zero.
void pause_before_event(std::chrono::milliseconds pause);

}  // namespace korrin::relay
