#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "result.h"

// Reading a file that comes from the user's working copy or settings, where a name may stand for
// anything: a link to a device, a pipe, a file far larger than any the program expects.
namespace common {

inline constexpr std::size_t kMaxReadFileBytes = std::size_t{16} << 20;

// The bytes of the regular file at `path` (links followed), at most `max_bytes` of them. A folder
// fails with the system's text, any other kind of file with "the file is not a regular file" (a
// pipe without a writer included, at once), a longer file with "the file is larger than 16 MiB",
// one there is no memory to hold with "the file is too large to hold in memory".
Result<std::string> read_regular_file(const std::string& path,
                                      std::size_t max_bytes = kMaxReadFileBytes);

// Whether a file of `size` bytes is one that read_regular_file reads: its failure text when not.
Status within_read_limit(std::size_t size, std::size_t max_bytes = kMaxReadFileBytes);

// The read loop of read_regular_file for a file of `expected_size` bytes that may have grown:
// `read_some(buffer, size)` answers how many bytes it read, 0 at the end, or the failure.
Result<std::string> read_at_most(
    std::size_t expected_size, std::size_t max_bytes,
    const std::function<Result<std::size_t>(char*, std::size_t)>& read_some);

// The failure texts of read_regular_file.
std::string not_regular_file_text();
std::string too_large_to_hold_text();
std::string larger_than_text(std::size_t max_bytes);

}  // namespace common
