#pragma once

#include <string>
#include <string_view>

#include "result.h"

namespace common {

// Replaces the whole content of the file at `path` (created when missing) with `bytes`, so that a
// failure at any point leaves the previous content whole: the bytes go to a new file in the same
// folder, are flushed to the disk, and that file is renamed over `path`. Fails with the system's
// error text. A symbolic link at `path` stays: its target is replaced, the new file made beside the
// target; a link to nothing fails.
Status replace_file(const std::string& path, std::string_view bytes);

}  // namespace common
