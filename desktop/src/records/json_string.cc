/*
 * Writes text as a quoted JSON string, copying runs of plain bytes in bulk and escaping the rest
 * one byte at a time. plain_end finds where each run ends: 16 bytes a step with SSE2 when the
 * build has it, then 8 bytes a step with word arithmetic, then byte by byte for the tail.
 * append_json_string copies each run and escapes the byte that stopped it.
 */
#include "records/json_string.h"

#include <bit>
#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace korrin {
namespace {

bool needs_escape(char c) {
  return static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\';
}

// The end of the run of bytes from `at` that need no escape, eight bytes a step.
std::size_t plain_end(std::string_view text, std::size_t at) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
#ifdef __SSE2__
  // min(byte, 0x1F) equals the byte exactly when the byte is at most 0x1F, which gives an unsigned
  // test for a control byte.
  const __m128i controls = _mm_set1_epi8(0x1F);
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  while (text.size() - at >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    const __m128i found =
        _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(bytes, controls), bytes),
                     _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)));
    if (const int mask = _mm_movemask_epi8(found); mask != 0) {
      // movemask sets bit i for byte i, so the lowest set bit marks the first byte to escape; a
      // mask of 0b1000 returns at + 3.
      return at + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask)));
    }
    at += 16;
  }
#endif
  while (text.size() - at >= 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    const std::uint64_t quotes = word ^ (kOnes * '"');
    const std::uint64_t backslashes = word ^ (kOnes * '\\');
    // A byte below 0x20, or a byte that the xor made zero.
    const std::uint64_t found = ((word - kOnes * 0x20) & ~word) |
                                ((quotes - kOnes) & ~quotes) |
                                ((backslashes - kOnes) & ~backslashes);
    // Any flagged byte stops the word loop; the byte loop below then finds exactly which byte it
    // was.
    if ((found & kHighs) != 0) break;
    at += 8;
  }
  while (at < text.size() && !needs_escape(text[at])) ++at;
  return at;
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  for (std::size_t at = 0; at < text.size(); ++at) {
    // Text that needs no escape is copied in runs.
    const std::size_t end = plain_end(text, at);
    out.append(text, at, end - at);
    // Reached when the run hit the end of the text, so only the closing quote is left to write;
    // otherwise the loop's ++at steps past the escaped byte.
    if (end == text.size()) break;
    at = end;
    const char c = text[at];
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20) {
          out += "\\u00";
          out.push_back(kHex[byte >> 4]);
          out.push_back(kHex[byte & 0xf]);
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
}

}  // namespace korrin
