#pragma once

#include <cstddef>

#include "result.h"

namespace common {

// A stream of bytes read in pieces: a child's pipe, or bytes that a test hands over.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `size` bytes into `buffer`; 0 means the stream has ended.
  virtual Result<std::size_t> read(char* buffer, std::size_t size) = 0;
  // Whether the failure that the last read returned dropped bytes of the stream, rather than only
  // ending it: a reader that ends quietly at a read error still reports this one.
  virtual bool dropped_bytes() const { return false; }
};

}  // namespace common
