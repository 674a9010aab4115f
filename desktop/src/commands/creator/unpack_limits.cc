/*
 * Decides whether an archive may be unpacked, from its declared total and the free space.
 */
#include "commands/creator/unpack_limits.h"

#include <fmt/format.h>

namespace korrin::creator {

std::optional<std::string> unpack_size_refusal(std::uint64_t declared, std::uint64_t free) {
  // The size cap is checked first, so an oversized archive is called unsupported even when space
  // also runs short. Exactly 4 GiB passes.
  if (declared > kMaxUnpackedBytes) {
    return fmt::format(
        "unsupported Zip archive: its entries declare {} bytes in all, more than 4 GiB", declared);
  }
  // The free-space check runs only once the size cap has passed.
  if (declared > free) {
    return fmt::format("not enough free space: the entries declare {} bytes in all, {} are free",
                       declared, free);
  }
  return std::nullopt;
}

}  // namespace korrin::creator
