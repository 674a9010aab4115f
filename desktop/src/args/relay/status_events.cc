/*
 * Builds a tool's event names from one word and sends status payloads to a window as compact JSON
 * with members in a fixed order. pause_before_event sleeps only for a positive pause.
 */
#include "args/relay/status_events.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <thread>

namespace korrin::relay {

// For the word "packer" the names are packer-status, packer-error and packer-done.
ToolEvents::ToolEvents(std::string_view word)
    : status(fmt::format("{}-status", word)),
      error(fmt::format("{}-error", word)),
      done(fmt::format("{}-done", word)) {}

namespace {

// {"update":…,"error":…,"message":"…"}, compact, members in this order.
std::string status_payload_json(const StatusPayload& payload) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  object["update"] = payload.update;
  object["error"] = payload.error;
  object["message"] = payload.message;
  // An indent of -1 gives compact output, and the replace handler turns invalid UTF-8 in the
  // message into U+FFFD instead of throwing.
  return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

void send_status(shell::Window& window, std::string_view event, const StatusPayload& payload) {
  window.emit(event, status_payload_json(payload));
}

void pause_before_event(std::chrono::milliseconds pause) {
  if (pause.count() > 0) std::this_thread::sleep_for(pause);
}

}  // namespace korrin::relay
