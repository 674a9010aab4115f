/*
 * Passes each event on to the wrapped window after add_run_member adds the run to its JSON
 * payload.
 */
#include "relay/run_window.h"

#include <utility>

#include "records/result_writers.h"

namespace korrin::relay {

void RunWindow::emit(std::string_view event, std::string payload_json) {
  add_run_member(payload_json, run_);
  window_.emit(event, std::move(payload_json));
}

std::optional<std::uint64_t> run_of(shell::Window& window) {
  // Any other kind of window gives no run.
  if (const auto* run_window = dynamic_cast<const RunWindow*>(&window)) return run_window->run();
  return std::nullopt;
}

}  // namespace korrin::relay
