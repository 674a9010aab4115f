#include "relay/pumps.h"

#include <fmt/format.h>

#include <array>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "relay/line_model.h"

namespace korrin::relay {
namespace {

// Feeds the model from the reading thread and sends what it gives when due; a thread of its own
// sends what falls due while the stream is quiet (an unfinished line, the rest of a burst).
class PacedSender {
 public:
  PacedSender(shell::Window& window, const StreamRelay& relay, std::chrono::milliseconds pause)
      : window_(window), relay_(relay), model_(clock_, pause, relay.error) {
    timer_ = std::jthread([this](std::stop_token stop) { send_when_due(stop); });
  }

  void feed(std::string_view bytes) {
    std::unique_lock lock(mutex_);
    model_.feed(bytes);
    send(model_.take());
    const auto when = model_.due();
    while (model_.held_bytes() >= kHeldLimit) {
      const auto next = model_.due();
      if (!next) break;
      wake_.wait_until(lock, *next, [] { return false; });
      send(model_.take());
    }
    // Waking the timer for every read would cost more than the reads.
    if (when && *when < timer_until_) wake_.notify_all();
  }

  void finish(const std::string* failure) {
    timer_.request_stop();
    timer_.join();
    model_.finish();
    send(model_.take_all());
    if (failure != nullptr) {
      send_status(window_, relay_.event, {false, relay_.error, fmt::format("Error: {}", *failure)});
    }
  }

 private:
  void send_when_due(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
      const auto when = model_.due();
      timer_until_ = when.value_or(Clock::time_point::max());
      if (!when) {
        wake_.wait(lock, stop, [this] { return model_.due().has_value(); });
      } else if (clock_.now() < *when) {
        // Output fed meanwhile may bring the time forward.
        wake_.wait_until(lock, stop, *when, [&] { return model_.due() != when; });
      } else {
        send(model_.take());
      }
    }
  }

  void send(const std::vector<StatusPayload>& payloads) {
    for (const auto& payload : payloads) send_status(window_, relay_.event, payload);
  }

  shell::Window& window_;
  const StreamRelay& relay_;
  SteadyClock clock_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  LineModel model_;
  // When the timer wakes next by itself.
  Clock::time_point timer_until_ = Clock::time_point::min();
  std::jthread timer_;
};

}  // namespace

void pump_stream(common::ByteSource& stream, shell::Window& window, const StreamRelay& relay,
                 std::chrono::milliseconds pause) {
  PacedSender sender(window, relay, pause);
  std::array<char, kReadSize> buffer;
  for (;;) {
    auto read = stream.read(buffer.data(), buffer.size());
    if (!read) {
      const bool report = relay.report_read_errors || stream.dropped_bytes();
      sender.finish(report ? &read.error() : nullptr);
      return;
    }
    if (*read == 0) break;
    sender.feed(std::string_view(buffer.data(), *read));
  }
  sender.finish(nullptr);
}

}  // namespace korrin::relay
