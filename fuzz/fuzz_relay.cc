// Feeds arbitrary tool output, cut into arbitrary reads, through the relay and checks what every
// payload must be: valid UTF-8 without escape or control characters other than LF and TAB, lines
// no longer than the cut, redraws within reach; and that a page can apply them all.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <nlohmann/json.hpp>
#include <string>

#include "relay/line_model.h"
#include "relay/long_line.h"
#include "relay/pumps.h"
#include "relay/run_log.h"
#include "text/utf8.h"

namespace {

class Reads : public common::ByteSource {
 public:
  Reads(const std::uint8_t* data, std::size_t size) {
    // Each piece: one length byte, then that many bytes of output.
    std::size_t at = 0;
    while (at < size) {
      std::size_t length = data[at++];
      length = length * 40 % 9000 + 1;  // reads from 1 byte to beyond the 8,192-byte buffer
      length = std::min(length, size - at);
      pieces_.emplace_back(reinterpret_cast<const char*>(data + at), length);
      at += length;
    }
  }
  common::Result<std::size_t> read(char* buffer, std::size_t size) override {
    if (pieces_.empty()) return std::size_t{0};
    std::string& front = pieces_.front();
    std::size_t n = std::min(size, front.size());
    std::memcpy(buffer, front.data(), n);
    front.erase(0, n);
    if (front.empty()) pieces_.pop_front();
    return n;
  }

 private:
  std::deque<std::string> pieces_;
};

class CheckingWindow : public korrin::shell::Window {
 public:
  std::string label() const override { return "fuzz"; }
  void set_title(std::string) override {}
  korrin::shell::App& app() override { std::abort(); }
  void emit(std::string_view, std::string payload_json) override {
    auto json = nlohmann::json::parse(payload_json);
    korrin::StatusPayload payload{json.at("update").get<bool>(), json.at("error").get<bool>(),
                                  json.at("message").get<std::string>(), json.value("up", 0),
                                  json.value("hidden", std::uint64_t{0})};
    const std::string& message = payload.message;
    if (!common::utf8::is_valid(message)) std::abort();
    for (unsigned char c : message) {
      if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) std::abort();
    }
    std::size_t from = 0;
    for (;;) {
      std::size_t end = std::min(message.find('\n', from), message.size());
      if (korrin::relay::units_of(std::string_view(message).substr(from, end - from)) >
          korrin::relay::kLineHead + korrin::relay::kLineTail) {
        std::abort();
      }
      if (end == message.size()) break;
      from = end + 1;
    }
    if (payload.up < 0 || payload.up > static_cast<int>(korrin::relay::kRedrawLines)) std::abort();
    if (payload.hidden > 0 && (!payload.update || payload.up != 0)) std::abort();
    if ((payload.up != 0 || payload.hidden != 0) && !payload.update) std::abort();
    log_.apply(payload);
  }

 private:
  korrin::relay::RunLog log_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Reads reads(data + 1, size - 1);
  CheckingWindow window;
  korrin::relay::pump_stream(reads, window, {.event = "fuzz", .error = data[0] % 2 == 1},
                             std::chrono::milliseconds(0));
  return 0;
}
