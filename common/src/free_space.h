#pragma once

#include <cstdint>
#include <string>

#include "result.h"

namespace common {

// The bytes an unprivileged user may still write on the file system that holds `path`, or on that
// of its nearest existing parent when `path` does not exist yet.
Result<std::uint64_t> free_space(const std::string& path);

}  // namespace common
