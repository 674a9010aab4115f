/*
 * Reads a file up to a size limit in code shared by every platform. read_at_most drives a caller's
 * read function into a growing string and checks the limit before reading. The text helpers build
 * the failure messages that the platform readers and within_read_limit return.
 */
#include "files/regular_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <new>
#include <stdexcept>

namespace common {

Result<std::string> read_at_most(
    std::size_t expected_size, std::size_t max_bytes,
    const std::function<Result<std::size_t>(char*, std::size_t)>& read_some) {
  if (auto fits = within_read_limit(expected_size, max_bytes); !fits) return Error{fits.error()};
  try {
    // One byte of room past the expected end finds the end without growing, and so copying, the
    // text; one byte more than allowed tells a file that grew meanwhile.
    std::string bytes(expected_size + 1, '\0');
    std::size_t have = 0;
    for (;;) {
      if (have == bytes.size()) {
        // Reaching here with the buffer full means more than max_bytes were read. For example,
        // with max 10 and expected 5, the buffer grows 6 to 11, and an eleventh byte fails at this
        // point.
        if (have > max_bytes) return Error{larger_than_text(max_bytes)};
        // The buffer grows by 64 KiB at a time and is capped at one byte past the limit, so at
        // most one byte beyond it is ever read.
        bytes.resize(std::min(max_bytes + 1, have + (std::size_t{1} << 16)));
      }
      auto n = read_some(bytes.data() + have, bytes.size() - have);
      if (!n) return Error{n.error()};
      if (*n == 0) break;
      have += *n;
    }
    if (auto fits = within_read_limit(have, max_bytes); !fits) return Error{fits.error()};
    bytes.resize(have);
    return bytes;
  } catch (const std::bad_alloc&) {
    return Error{too_large_to_hold_text()};
  } catch (const std::length_error&) {
    return Error{too_large_to_hold_text()};
  }
}

Status within_read_limit(std::size_t size, std::size_t max_bytes) {
  if (size > max_bytes) return Error{larger_than_text(max_bytes)};
  return Ok{};
}

std::string not_regular_file_text() {
  return "the file is not a regular file";
}

std::string too_large_to_hold_text() {
  return "the file is too large to hold in memory";
}

std::string larger_than_text(std::size_t max_bytes) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  // Whole mebibytes read better: 16 << 20 gives "larger than 16 MiB", while 1000 gives "larger
  // than 1000 bytes".
  if (max_bytes % kMiB == 0) return fmt::format("the file is larger than {} MiB", max_bytes / kMiB);
  return fmt::format("the file is larger than {} bytes", max_bytes);
}

}  // namespace common
