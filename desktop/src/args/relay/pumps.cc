/*
 * A ChunkPump joins a Utf8Carry, which holds back a split character, with a ChunkFilter, which
 * decides what becomes a status event. Each surviving chunk is sent after the pause. The line pump
 * keeps its own buffer position and current line, and reads again only when the buffer is used up.
 * It sends each line as an error-flagged status with invalid UTF-8 replaced.
 */
#include "args/relay/pumps.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "args/relay/utf8_carry.h"
#include "utf8.h"

namespace korrin::relay {
namespace {

class ChunkPump {
 public:
  ChunkPump(shell::Window& window, std::string_view event, const ChunkRules& rules,
            std::chrono::milliseconds pause)
      : window_(window), event_(event), filter_(rules), pause_(pause) {}

  void feed(std::string_view bytes) { send(carry_.take(bytes)); }
  void finish() { send(carry_.flush()); }

  // Sends the failure with the filter's pending update flag, then clears the flag so the next
  // chunk does not replace the error line.
  void report(const std::string& failure) {
    send_status(window_, event_, {filter_.update(), false, fmt::format("Error: {}", failure)});
    filter_.clear_update();
  }

 private:
  void send(const std::string& text) {
    // Bytes all held back for the next chunk are no chunk of their own.
    if (text.empty()) return;
    if (auto payload = filter_.filter(text)) {
      pause_before_event(pause_);
      send_status(window_, event_, *payload);
    }
  }

  shell::Window& window_;
  std::string_view event_;
  ChunkFilter filter_;
  Utf8Carry carry_;
  std::chrono::milliseconds pause_;
};

}  // namespace

void pump_output_chunks(common::ByteSource& stream, shell::Window& window, std::string_view event,
                        const ChunkRules& rules, std::chrono::milliseconds pause) {
  ChunkPump pump(window, event, rules, pause);
  std::array<char, kReadSize> buffer;
  for (;;) {
    auto read = stream.read(buffer.data(), buffer.size());
    if (!read) {
      // Held bytes are flushed first, so the error follows the last text.
      pump.finish();
      if (rules.report_read_errors || stream.dropped_bytes()) pump.report(read.error());
      return;
    }
    // A zero-byte read ends the stream.
    if (*read == 0) break;
    std::string_view bytes(buffer.data(), *read);
    // An 8,192-byte read gives eight 1,024-byte chunks; a 3,000-byte read gives 1,024, 1,024 and
    // 952.
    for (std::size_t at = 0; at < bytes.size(); at += kChunkSize) {
      pump.feed(bytes.substr(at, kChunkSize));
    }
  }
  pump.finish();
}

void pump_error_lines(common::ByteSource& stream, shell::Window& window, std::string_view event,
                      std::chrono::milliseconds pause) {
  auto send = [&](std::string_view line) {
    pause_before_event(pause);
    send_status(window, event, {false, true, common::utf8::to_valid(line)});
  };
  std::array<char, kReadSize> buffer;
  std::size_t begin = 0;
  std::size_t end = 0;
  std::string line;
  for (;;) {
    // Reads again only when every byte of the last read has gone into lines.
    if (begin == end) {
      auto read = stream.read(buffer.data(), buffer.size());
      if (!read || *read == 0) {
        if (!line.empty()) send(line);
        if (!read && stream.dropped_bytes()) {
          send_status(window, event, {false, true, fmt::format("Error: {}", read.error())});
        }
        return;
      }
      begin = 0;
      end = *read;
    }
    const char* from = buffer.data() + begin;
    // Searches no further than the room left under kLineLimit, so the line never grows past it;
    // with 65,000 bytes already held, at most 536 more are searched.
    const std::size_t looked_at = std::min(end - begin, kLineLimit - line.size());
    const auto* newline = static_cast<const char*>(std::memchr(from, '\n', looked_at));
    // Takes bytes up to and including the newline when one is found, otherwise everything
    // searched.
    const std::size_t taken = newline != nullptr ? (newline - from) + 1 : looked_at;
    line.append(from, taken);
    begin += taken;
    if (newline != nullptr) {
      send(line);
      line.clear();
    } else if (line.size() == kLineLimit) {
      // A line that never ends would grow without bound, and so would its event.
      const std::size_t unfinished = common::utf8::unfinished_tail(line);
      // An unfinished character at the end is carried into the next line rather than split across
      // two events.
      send(std::string_view(line).substr(0, line.size() - unfinished));
      line.erase(0, line.size() - unfinished);
    }
  }
}

}  // namespace korrin::relay
