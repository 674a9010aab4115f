#include <poll.h>

#include <cerrno>

#include "os_error.h"
#include "output_drain.h"

namespace common {

Result<std::size_t> OutputDrain::OutputSource::read(char* buffer, std::size_t size) {
  OutputDrain& d = drain_;
  while (!d.errors_ended_) {
    pollfd fds[2] = {{d.output_.native_handle(), POLLIN, 0},
                     {d.errors_->native_handle(), POLLIN, 0}};
    int ready = ::poll(fds, 2, -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return Error{last_os_error_text()};
    }
    // Hang-up and error states are read too: the read reports the end or the failure.
    if (fds[1].revents != 0) d.hold_one_error_read();
    if (fds[0].revents != 0) break;
  }
  return d.output_.read(buffer, size);
}

}  // namespace common
