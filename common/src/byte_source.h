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
};

}  // namespace common
