#pragma once

#include <functional>
#include <string>

#include "result.h"

namespace common {

// Renames `from` to `to`; answers 0 or the system's error code.
using RenameFile = std::function<int(const std::string& from, const std::string& to)>;

// Moves a finished file to `to`, replacing what stands there, so that a reader of `to` finds the
// old content or the new, never a part. Where `from` lies on another file system than `to`, its
// bytes are copied into a new file beside `to`, flushed to the disk, and that file is renamed over
// `to`. After a success `from` is gone; after a failure `to` is as it was and no copy is left.
// Fails with the system's error text.
Status move_over(const std::string& from, const std::string& to);
Status move_over(const std::string& from, const std::string& to, const RenameFile& rename);

// The parts that differ by platform.
namespace move_over_parts {

// The system's rename, replacing a file at `to`: 0 or the system's error code.
int rename_replacing(const std::string& from, const std::string& to);

// Whether a rename failed only because the two paths lie on different file systems.
bool crosses_file_systems(int error_code);

// Copies `from` into a new file of a unique name in the folder of `to`, with `from`'s permissions,
// and flushes it to the disk. Answers the new file's path; leaves nothing when it fails.
Result<std::string> copy_beside(const std::string& from, const std::string& to);

}  // namespace move_over_parts
}  // namespace common
