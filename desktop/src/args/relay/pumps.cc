#include "args/relay/pumps.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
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
      pump.finish();
      if (rules.report_read_errors) pump.report(read.error());
      return;
    }
    if (*read == 0) break;
    std::string_view bytes(buffer.data(), *read);
    for (std::size_t at = 0; at < bytes.size(); at += kChunkSize) {
      pump.feed(bytes.substr(at, kChunkSize));
    }
  }
  pump.finish();
}

void pump_error_lines(common::ByteSource& stream, shell::Window& window, std::string_view event,
                      std::chrono::milliseconds pause) {
  std::array<char, kReadSize> buffer;
  std::size_t begin = 0;
  std::size_t end = 0;
  bool ended = false;
  std::string line;
  while (!ended) {
    line.clear();
    for (;;) {
      if (begin == end) {
        auto read = stream.read(buffer.data(), buffer.size());
        if (!read) return;
        if (*read == 0) {
          ended = true;
          break;
        }
        begin = 0;
        end = *read;
      }
      auto* newline = std::find(buffer.data() + begin, buffer.data() + end, '\n');
      std::size_t stop = newline == buffer.data() + end ? end : (newline - buffer.data()) + 1;
      line.append(buffer.data() + begin, stop - begin);
      begin = stop;
      if (!line.empty() && line.back() == '\n') break;
    }
    if (line.empty()) return;
    pause_before_event(pause);
    send_status(window, event, {false, true, common::utf8::to_valid(line)});
  }
}

}  // namespace korrin::relay
