#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "relay/clock.h"
#include "relay/status_events.h"
#include "process/output/byte_source.h"
#include "shell/window.h"

// The relay from one output stream of a child to window events.
namespace korrin::relay {

// Bytes asked of the stream in one read.
inline constexpr std::size_t kReadSize = 8192;
// The most output held back for the next event: a tool that prints faster than the pace lets it
// be sent waits, as it would for a terminal.
inline constexpr std::size_t kHeldLimit = 64 * 1024;

// How one stream of a child is relayed.
struct StreamRelay {
  std::string event;
  // The `error` flag of every event of the stream.
  bool error = false;
  // Send a read error as a message before the stream ends, instead of ending quietly.
  bool report_read_errors = false;
};

// Relays `stream` to its end as `relay.event` events through the line model (line_model.h): at
// most one event per `pause`, each carrying everything that came since the one before. A read
// error ends the stream, reported when `relay` says so or when it dropped bytes. Returns once the
// last event is sent.
void pump_stream(common::ByteSource& stream, shell::Window& window, const StreamRelay& relay,
                 std::chrono::milliseconds pause = kEventPause);

}  // namespace korrin::relay
