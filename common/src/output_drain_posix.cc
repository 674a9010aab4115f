#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "os_error.h"
#include "output_drain.h"

namespace common {

OutputDrain::OutputDrain(PipeReader& output, PipeReader* errors, std::size_t read_size)
    : output_(output), errors_(errors), read_size_(read_size) {
  errors_ended_ = errors_ == nullptr || !errors_->is_open();
}

void OutputDrain::hold_one_error_read() {
  scratch_.resize(read_size_);
  auto n = errors_->read(scratch_.data(), scratch_.size());
  if (!n) {
    held_.push_back({n.error(), true});
    errors_ended_ = true;
    return;
  }
  if (*n == 0) {
    errors_ended_ = true;
    return;
  }
  held_.push_back({scratch_.substr(0, *n), false});
}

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

Result<std::size_t> OutputDrain::ErrorSource::read(char* buffer, std::size_t size) {
  OutputDrain& d = drain_;
  if (!d.held_.empty()) {
    Piece& front = d.held_.front();
    if (front.failed) {
      Error error{front.bytes};
      d.held_.pop_front();
      return error;
    }
    std::size_t n = std::min(size, front.bytes.size() - d.held_offset_);
    std::memcpy(buffer, front.bytes.data() + d.held_offset_, n);
    d.held_offset_ += n;
    if (d.held_offset_ == front.bytes.size()) {
      d.held_.pop_front();
      d.held_offset_ = 0;
    }
    return n;
  }
  if (d.errors_ended_) return std::size_t{0};
  return d.errors_->read(buffer, size);
}

}  // namespace common
