#pragma once

#include <cstddef>
#include <string>

#include "byte_source.h"
#include "held_pieces.h"
#include "process.h"

namespace common {

// Reads a child's standard output while draining its standard error at the same time, so that a
// child that fills its error pipe never stalls while its output is still open. What standard error
// says is held, one piece per read (in memory up to a limit, then on disk), and handed out through
// `errors()` once standard output has ended, so the reader sees the same pieces it would have read
// itself.
class OutputDrain {
 public:
  // `errors` may be null or closed when standard error is not piped. Both pipes must outlive this.
  OutputDrain(PipeReader& output, PipeReader* errors, std::size_t read_size,
              HeldPieces::Limits limits = {});
  OutputDrain(const OutputDrain&) = delete;
  OutputDrain& operator=(const OutputDrain&) = delete;

  // Standard output, read as it comes.
  ByteSource& output() { return output_source_; }
  // Standard error, read once standard output has ended: the held pieces first, then the pipe
  // itself. When holding failed, the failure comes after what was held, and it drops bytes.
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

  PipeReader& output_;
  PipeReader* errors_;
  std::size_t read_size_;
  bool errors_ended_ = false;
  HeldPieces held_;
  std::string scratch_;
  OutputSource output_source_{*this};
  ErrorSource error_source_{*this};
};

}  // namespace common
