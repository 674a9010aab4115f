#pragma once

#include <atomic>

namespace common {

// A signal one thread gives to make another stop what it waits for: once given, it stays given.
// Its handle (an eventfd; an event on Windows) is ready from then on, so that a wait on a pipe can
// watch it too.
class StopSignal {
 public:
  StopSignal();
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;
  ~StopSignal();

  // Any thread; never blocks.
  void give();
  bool given() const { return given_.load(std::memory_order_acquire); }
  // The handle to wait on; -1 when the system could not make one, and `given()` is then all there
  // is.
  int native_handle() const { return handle_; }

 private:
  std::atomic<bool> given_{false};
  int handle_ = -1;
};

}  // namespace common
