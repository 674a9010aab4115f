/*
 * Builds a tool's three event names from its word, sends a status record as JSON through a window,
 * and sleeps between events.
 */
#include "relay/status_events.h"

#include <fmt/format.h>

#include <thread>

#include "records/result_writers.h"

namespace korrin::relay {

ToolEvents::ToolEvents(std::string_view word)
    : status(fmt::format("{}-status", word)),
      error(fmt::format("{}-error", word)),
      done(fmt::format("{}-done", word)) {}

void send_status(shell::Window& window, std::string_view event, const StatusPayload& payload) {
  window.emit(event, status_payload_json(payload));
}

void pause_before_event(std::chrono::milliseconds pause) {
  // A zero or negative pause returns without sleeping.
  if (pause.count() > 0) std::this_thread::sleep_for(pause);
}

}  // namespace korrin::relay
