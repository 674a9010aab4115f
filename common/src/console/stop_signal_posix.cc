#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

#include "console/stop_signal.h"

namespace common {

StopSignal::StopSignal() : handle_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

StopSignal::~StopSignal() {
  if (handle_ >= 0) ::close(handle_);
}

void StopSignal::give() {
  given_.store(true, std::memory_order_release);
  // Never read: once written, the count stays above zero and the descriptor stays readable.
  const std::uint64_t one = 1;
  if (handle_ >= 0) (void)::write(handle_, &one, sizeof one);
}

}  // namespace common
