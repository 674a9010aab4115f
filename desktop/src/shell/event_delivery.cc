/*
 * Serializes queued events as an array of [event, target, source, payload] and wraps it in a call
 * to the page's bridge. The call is skipped when the page has no bridge.
 */
#include "shell/event_delivery.h"

#include <nlohmann/json.hpp>

namespace korrin::shell {

std::string delivery_script(std::span<const event_record> events) {
  auto batch = nlohmann::json::array();
  for (const auto& e : events) {
    batch.push_back({e.event, e.target, e.source, e.payload_json});
  }
  // The replace handler turns invalid UTF-8 into replacement characters instead of throwing.
  return "window.__KORRIN__&&window.__KORRIN__.__deliver(" +
         batch.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ");";
}

}  // namespace korrin::shell
