// Feeds arbitrary tool output, cut into arbitrary reads, through both pumps and checks what every
// message must be: valid UTF-8, bounded, newline-terminated and free of what the filters remove.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <nlohmann/json.hpp>
#include <string>

#include "args/relay/pumps.h"
#include "utf8.h"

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
  explicit CheckingWindow(bool lines) : lines_(lines) {}
  std::string label() const override { return "fuzz"; }
  void set_title(std::string) override {}
  korrin::shell::App& app() override { std::abort(); }
  void emit(std::string_view, std::string payload_json) override {
    auto payload = nlohmann::json::parse(payload_json);
    std::string message = payload.at("message").get<std::string>();
    if (!common::utf8::is_valid(message)) std::abort();
    if (lines_) {
      if (message.empty()) std::abort();
      return;
    }
    if (message.empty() || message.back() != '\n') std::abort();
    if (message.size() > 3 * (korrin::relay::kChunkSize + 3) + 1) std::abort();
    if (message.find_first_of("\x1B\r") != std::string::npos) std::abort();
    if (message == last_) std::abort();
    last_ = message;
  }

 private:
  bool lines_;
  std::string last_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0] % 5;
  Reads reads(data + 1, size - 1);
  CheckingWindow window(mode == 4);
  if (mode == 4) {
    korrin::relay::pump_error_lines(reads, window, "fuzz-error", std::chrono::milliseconds(0));
  } else {
    const char* cursor_up[] = {"[1A", "[2A", "[3A", "[2A"};
    korrin::relay::ChunkRules rules{.cursor_up = cursor_up[mode], .first_line = mode == 0};
    korrin::relay::pump_output_chunks(reads, window, "fuzz-status", rules,
                                      std::chrono::milliseconds(0));
  }
  return 0;
}
