#include <poll.h>

#include <cerrno>

#include "text/os_error.h"
#include "process/output/output_drain.h"

namespace common {
namespace {

constexpr int kNothing = -1;  // a descriptor poll() passes over

}  // namespace

Result<std::size_t> OutputDrain::OutputSource::read(char* buffer, std::size_t size) {
  OutputDrain& d = drain_;
  const int stop = d.stop_ != nullptr ? d.stop_->native_handle() : kNothing;
  // A stop without a handle is looked at now and then instead.
  const int timeout_ms = d.stop_ != nullptr && stop == kNothing ? 100 : -1;
  while (!d.errors_ended_ || d.stop_ != nullptr) {
    if (d.stopped()) return std::size_t{0};
    pollfd fds[3] = {{d.output_.native_handle(), POLLIN, 0},
                     {d.errors_ended_ ? kNothing : d.errors_->native_handle(), POLLIN, 0},
                     {stop, POLLIN, 0}};
    int ready = ::poll(fds, 3, timeout_ms);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return Error{last_os_error_text()};
    }
    if (fds[2].revents != 0) return std::size_t{0};
    // Hang-up and error states are read too: the read reports the end or the failure.
    if (fds[1].revents != 0) d.hold_one_error_read();
    if (fds[0].revents != 0) break;
  }
  return d.output_.read(buffer, size);
}

bool OutputDrain::wait_readable(PipeReader& pipe) {
  if (stop_ == nullptr) return true;
  const int stop = stop_->native_handle();
  const int timeout_ms = stop == kNothing ? 100 : -1;
  for (;;) {
    if (stopped()) return false;
    pollfd fds[2] = {{pipe.native_handle(), POLLIN, 0}, {stop, POLLIN, 0}};
    if (::poll(fds, 2, timeout_ms) < 0 && errno != EINTR) return true;  // the read tells why
    if (fds[1].revents != 0) return false;
    if (fds[0].revents != 0) return true;
  }
}

}  // namespace common
