#pragma once

#include <string>

#include "result.h"

namespace korrin::creator {

// Unpacks the ZIP archive at `archive_path` into `target` (created with missing parents), dropping
// a single top-level folder from the entry paths. Every entry name is checked before anything is
// written; a name or link that would lead outside the target fails the whole extraction, and so
// do entries that declare more than 4 GiB in all or more than the target's file system has free,
// and an entry that inflates past the size it declares. The error texts are "i/o error", "invalid
// Zip archive: {}", "unsupported Zip archive: {}", or the system's description when the archive
// cannot be opened.
common::Status unzip(const std::string& archive_path, const std::string& target);

}  // namespace korrin::creator
