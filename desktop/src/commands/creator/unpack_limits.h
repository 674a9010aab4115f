#pragma once

#include <cstdint>
#include <optional>
#include <string>

// How much an archive may unpack to, judged by the sizes its entries declare before anything is
// written.
namespace korrin::creator {

inline constexpr std::uint64_t kMaxUnpackedBytes = std::uint64_t{4} << 30;

// The declared sizes of an archive's file entries, added up without overflowing.
class DeclaredSize {
 public:
  void add(std::uint64_t bytes) { total_ = bytes > kMax - total_ ? kMax : total_ + bytes; }
  std::uint64_t total() const { return total_; }

 private:
  static constexpr std::uint64_t kMax = ~std::uint64_t{0};
  std::uint64_t total_ = 0;
};

// Why entries declaring `declared` bytes in all may not be unpacked where `free` bytes are free;
// nothing when they may.
std::optional<std::string> unpack_size_refusal(std::uint64_t declared, std::uint64_t free);

}  // namespace korrin::creator
