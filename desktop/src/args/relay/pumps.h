#pragma once

#include <chrono>
#include <string_view>

#include "args/relay/chunk_filter.h"
#include "args/relay/status_events.h"
#include "byte_source.h"
#include "shell/window.h"

// The two relays from a child's output stream to window events.
namespace korrin::relay {

// Bytes asked of the stream in one read.
inline constexpr std::size_t kReadSize = 8192;
// The most bytes of one read that become one chunk.
inline constexpr std::size_t kChunkSize = 1024;
// The longest line the line pump sends as one event.
inline constexpr std::size_t kLineLimit = 64 * 1024;

// Relays `stream` to its end as `event` events, chunk by chunk, filtered by `rules`: every read of
// up to 8,192 bytes is cut into chunks of at most 1,024 bytes, and each chunk that survives the
// filter is sent after `pause`. A character split by a chunk or read boundary is kept whole. A read
// error ends the stream, reported when `rules` say so or when it dropped bytes.
void pump_output_chunks(common::ByteSource& stream, shell::Window& window, std::string_view event,
                        const ChunkRules& rules, std::chrono::milliseconds pause = kEventPause);

// Relays `stream` to its end as `event` events with `error` set, one per line as read (line end
// and control characters kept; a last line without a newline is sent as it is), each after `pause`.
// A line that reaches `kLineLimit` bytes without a newline is sent, less a character it would
// split, and the rest continues as the next line. A read error ends the stream after the line
// begun; it is reported only when it dropped bytes.
void pump_error_lines(common::ByteSource& stream, shell::Window& window, std::string_view event,
                      std::chrono::milliseconds pause = kEventPause);

}  // namespace korrin::relay
