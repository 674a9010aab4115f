/*
 * Holds standard error while standard output is read, then hands it back: each read of the error
 * pipe becomes one held piece, or a failed piece carrying the error's text, and ErrorSource::read
 * returns them in order before reading the pipe itself.
 */
#include "output_drain.h"

#include <algorithm>
#include <cstring>

namespace common {

OutputDrain::OutputDrain(PipeReader& output, PipeReader* errors, std::size_t read_size)
    : output_(output), errors_(errors), read_size_(read_size) {
  errors_ended_ = errors_ == nullptr || !errors_->is_open();
}

void OutputDrain::hold_one_error_read() {
  scratch_.resize(read_size_);
  auto n = errors_->read(scratch_.data(), scratch_.size());
  if (!n) {
    // A failed read ends the draining; its text comes back as an error once the pieces before it
    // are handed out.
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

Result<std::size_t> OutputDrain::ErrorSource::read(char* buffer, std::size_t size) {
  OutputDrain& d = drain_;
  if (!d.held_.empty()) {
    Piece& front = d.held_.front();
    if (front.failed) {
      Error error{front.bytes};
      d.held_.pop_front();
      return error;
    }
    // Copies from held_offset_ what fits; a buffer smaller than the piece leaves the rest for the
    // next read.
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
