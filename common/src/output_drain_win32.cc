/*
 * Drains standard error on Windows while output is read, by looking into both anonymous pipes in
 * turn, as they cannot be waited on. Each look that finds the error pipe ready holds one piece of
 * it, and output is read once its own pipe is ready. The held pieces come back in order through
 * ErrorSource::read, then the error pipe itself.
 */
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "os_error.h"
#include "output_drain.h"
#include "windows_text_win32.h"

namespace common {
namespace {

// Anonymous pipes cannot be waited on; a pipe is ready when it holds bytes or has ended.
bool is_ready(int pipe) {
  DWORD available = 0;
  if (!::PeekNamedPipe(win32::int_to_handle(pipe), nullptr, 0, nullptr, &available, nullptr)) {
    return true;  // ended or failed: the read tells which
  }
  // An open pipe with no bytes waiting is not ready.
  return available > 0;
}

}  // namespace

// With no error pipe, or a closed one, the look loop is skipped and output reads go straight to
// the pipe.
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
  DWORD pause = 0;
  // Quiet looks sleep 1, 2, then up to 10 ms each; a look that held an error piece sleeps 0 and
  // starts the count again.
  while (!d.errors_ended_) {
    const bool errors_ready = is_ready(d.errors_->native_handle());
    if (errors_ready) d.hold_one_error_read();
    if (is_ready(d.output_.native_handle())) break;
    // Back off while both pipes are quiet, up to 10 ms between looks.
    pause = errors_ready ? 0 : std::min<DWORD>(pause + 1, 10);
    ::Sleep(pause);
  }
  // Reached once output is ready or standard error has ended; from then on this read may block.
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
  // After the end or a failure has been held, the pipe is not read again.
  if (d.errors_ended_) return std::size_t{0};
  return d.errors_->read(buffer, size);
}

}  // namespace common
