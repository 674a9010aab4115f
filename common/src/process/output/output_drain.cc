#include "process/output/output_drain.h"

#include <utility>

namespace common {

OutputDrain::OutputDrain(PipeReader& output, PipeReader* errors, std::size_t read_size,
                         HeldPieces::Limits limits, const StopSignal* stop)
    : output_(output),
      errors_(errors),
      stop_(stop),
      read_size_(read_size),
      held_(std::move(limits)) {
  errors_ended_ = errors_ == nullptr || !errors_->is_open();
}

void OutputDrain::hold_one_error_read() {
  scratch_.resize(read_size_);
  auto n = errors_->read(scratch_.data(), scratch_.size());
  if (!n) {
    held_.hold_failure(n.error());
    errors_ended_ = true;
    return;
  }
  if (*n == 0) {
    errors_ended_ = true;
    return;
  }
  held_.hold(std::string_view(scratch_.data(), *n));
}

Result<std::size_t> OutputDrain::ErrorSource::read(char* buffer, std::size_t size) {
  OutputDrain& d = drain_;
  // What was held is dropped, not handed out: nobody is left to read it.
  if (d.stopped()) return std::size_t{0};
  if (!d.held_.empty()) {
    auto n = d.held_.read(buffer, size);
    if (!n && d.held_.dropped()) {
      // The child must never be left writing into a pipe that nobody reads.
      d.scratch_.resize(d.read_size_);
      while (!d.errors_ended_ && d.wait_readable(*d.errors_)) {
        auto more = d.errors_->read(d.scratch_.data(), d.scratch_.size());
        d.errors_ended_ = !more || *more == 0;
      }
    }
    return n;
  }
  if (d.errors_ended_ || !d.wait_readable(*d.errors_)) return std::size_t{0};
  return d.errors_->read(buffer, size);
}

}  // namespace common
