#pragma once

#include <cstdint>
#include <string>

#include "result.h"

namespace common {

// The bytes an unprivileged user may still write on the file system that holds `path`, or on that
// of its nearest existing parent when `path` does not exist yet.
Result<std::uint64_t> free_space(const std::string& path);

struct FileSystemSpace {
  std::uint64_t free;  // as free_space() counts it
  std::uint64_t size;  // every byte of the file system
};

// The free space and size of the file system that holds `path` (which must exist).
Result<FileSystemSpace> file_system_space(const std::string& path);

}  // namespace common
