#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "byte_source.h"
#include "process.h"

namespace common {

// Reads a child's standard output while draining its standard error at the same time, so that a
// child that fills its error pipe never stalls while its output is still open. What standard error
// says is held, one piece per read, and handed out through `errors()` once standard output has
// ended, so the reader sees the same pieces it would have read itself.
class OutputDrain {
 public:
  // `errors` may be null or closed when standard error is not piped. Both pipes must outlive this.
  OutputDrain(PipeReader& output, PipeReader* errors, std::size_t read_size);
  OutputDrain(const OutputDrain&) = delete;
  OutputDrain& operator=(const OutputDrain&) = delete;

  // Standard output, read as it comes.
  ByteSource& output() { return output_source_; }
  // Standard error: the held pieces first, then the pipe itself.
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

   private:
    OutputDrain& drain_;
  };

  // Reads one piece of standard error into the held queue.
  void hold_one_error_read();

  PipeReader& output_;
  PipeReader* errors_;
  std::size_t read_size_;
  bool errors_ended_ = false;
  // Each held read: its bytes, or its error text when `failed` is set.
  struct Piece {
    std::string bytes;
    bool failed = false;
  };
  std::deque<Piece> held_;
  std::size_t held_offset_ = 0;  // bytes of the front piece already handed out
  std::string scratch_;
  OutputSource output_source_{*this};
  ErrorSource error_source_{*this};
};

}  // namespace common
