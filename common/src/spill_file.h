#pragma once

#include <cstddef>
#include <string>

#include "result.h"

namespace common {

// A temporary file without a name that vanishes when closed: bytes are appended to it, then read
// back from the start. Move-only; closes itself.
class SpillFile {
 public:
  SpillFile() = default;
  SpillFile(SpillFile&& other) noexcept;
  SpillFile& operator=(SpillFile&& other) noexcept;
  SpillFile(const SpillFile&) = delete;
  SpillFile& operator=(const SpillFile&) = delete;
  ~SpillFile();

  // Makes the file in `folder`.
  static Result<SpillFile> create(const std::string& folder);

  bool is_open() const;
  // Appends all of the bytes.
  Status write(const char* data, std::size_t size);
  // Moves back to the start for reading.
  Status rewind();
  // Reads up to `size` bytes; 0 at the end of the file.
  Result<std::size_t> read(char* buffer, std::size_t size);

 private:
  void close();

  int handle_ = -1;  // descriptor, or HANDLE on Windows
};

}  // namespace common
