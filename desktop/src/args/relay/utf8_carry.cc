/*
 * Converts stream pieces into valid UTF-8 text. take joins any held bytes with the new piece,
 * holds back an unfinished character at the end, and returns the rest. flush gives the held bytes
 * as text when the stream ends. text_of checks for invalid sequences and copies the bytes
 * unchanged when there are none.
 */
#include "args/relay/utf8_carry.h"

#include <cstdint>
#include <cstring>

#include "utf8.h"

namespace korrin::relay {
namespace {

// The bytes as text; the copy is made in one piece unless something must be replaced.
std::string text_of(std::string_view bytes) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  for (std::size_t pos = 0; pos < bytes.size();) {
    std::uint64_t eight;
    if (pos + sizeof eight <= bytes.size()) {
      std::memcpy(&eight, bytes.data() + pos, sizeof eight);
      // Eight bytes with no high bit set are all ASCII and are skipped at once.
      if ((eight & kHighBits) == 0) {
        pos += sizeof eight;
        continue;
      }
    }
    if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
      ++pos;
      continue;
    }
    auto decoded = common::utf8::decode(bytes, pos);
    // At the first invalid sequence the whole piece is converted by to_valid rather than patched
    // from this point on.
    if (decoded.code_point == common::utf8::kInvalid) return common::utf8::to_valid(bytes);
    pos += decoded.length;
  }
  return std::string(bytes);
}

}  // namespace

std::string Utf8Carry::take(std::string_view bytes) {
  std::string joined;
  if (!held_.empty()) {
    joined = std::move(held_);
    joined.append(bytes);
    held_.clear();
    bytes = joined;
  }
  std::size_t tail = common::utf8::unfinished_tail(bytes);
  // A piece ending in the first two bytes of a three-byte character holds those two bytes and
  // returns everything before them.
  held_.assign(bytes.substr(bytes.size() - tail));
  return text_of(bytes.substr(0, bytes.size() - tail));
}

std::string Utf8Carry::flush() {
  std::string text = common::utf8::to_valid(held_);
  held_.clear();
  return text;
}

}  // namespace korrin::relay
