#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "result.h"

namespace common {

// A temporary file without a name that vanishes when closed, written and read at given offsets.
// Move-only; closes itself.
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
  // Takes over an open file, read and written at offsets like one made here.
  static SpillFile adopt(int handle) {
    SpillFile file;
    file.handle_ = handle;
    return file;
  }

  bool is_open() const;
  // Writes all of the bytes from `offset` on.
  Status write_at(std::uint64_t offset, const char* data, std::size_t size);
  // Reads exactly `size` bytes from `offset` on; fails when the file ends before.
  Status read_at(std::uint64_t offset, char* buffer, std::size_t size);

 private:
  void close();

  int handle_ = -1;  // descriptor, or HANDLE on Windows
};

}  // namespace common
