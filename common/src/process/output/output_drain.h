#pragma once

#include <cstddef>
#include <string>

#include "process/output/byte_source.h"
#include "process/output/held_pieces.h"
#include "process/process.h"
#include "console/stop_signal.h"

namespace common {

// Reads a child's standard output while draining its standard error at the same time, so that a
// child that fills its error pipe never stalls while its output is still open. What standard error
// says is held, one piece per read (in memory up to a limit, then on disk), and handed out through
// `errors()` once standard output has ended, so the reader sees the same pieces it would have read
// itself. Once `stop` is given, both streams end at once and what was held is dropped.
class OutputDrain {
 public:
  // `errors` may be null or closed when standard error is not piped; `stop` may be null. The pipes
  // and the signal must outlive this.
  OutputDrain(PipeReader& output, PipeReader* errors, std::size_t read_size,
              HeldPieces::Limits limits = {}, const StopSignal* stop = nullptr);
  OutputDrain(const OutputDrain&) = delete;
  OutputDrain& operator=(const OutputDrain&) = delete;

  // Standard output, read as it comes.
  ByteSource& output() { return output_source_; }
  // Standard error, read once standard output has ended: the held pieces first, then the pipe
  // itself. When holding failed, the failure comes after what was held, and it drops bytes.
  // Stopped, both end as a pipe does that the writer has closed.
  ByteSource& errors() { return error_source_; }

 private:
  class OutputSource : public ByteSource {
   public:
    explicit OutputSource(OutputDrain& drain) : drain_(drain) {}
    Result<std::size_t> read(char* buffer, std::size_t size) override;

   private:
    OutputDrain& drain_;
  };
  class ErrorSource : public ByteSource {
   public:
    explicit ErrorSource(OutputDrain& drain) : drain_(drain) {}
    Result<std::size_t> read(char* buffer, std::size_t size) override;
    bool dropped_bytes() const override { return drain_.held_.dropped(); }

   private:
    OutputDrain& drain_;
  };

  // Reads one piece of standard error into the held queue.
  void hold_one_error_read();
  bool stopped() const { return stop_ != nullptr && stop_->given(); }
  // Waits until the pipe holds bytes or has ended (or failed); false once the stop is given.
  bool wait_readable(PipeReader& pipe);

  PipeReader& output_;
  PipeReader* errors_;
  const StopSignal* stop_;
  std::size_t read_size_;
  bool errors_ended_ = false;
  HeldPieces held_;
  std::string scratch_;
  OutputSource output_source_{*this};
  ErrorSource error_source_{*this};
};

}  // namespace common
