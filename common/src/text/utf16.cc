/*
 * Converts text between UTF-8 and UTF-16. from_utf8 reads each character with utf8::decode, turns
 * every ill-formed sequence into U+FFFD and writes code points above U+FFFF as surrogate pairs.
 * The three UTF-16-to-UTF-8 functions share one walker, convert, and differ only in how it treats
 * a surrogate with no partner: replace it with U+FFFD, write its own value, or stop and fail.
 */
#include "text/utf16.h"

#include "text/utf8.h"

namespace common::utf16 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool is_high_surrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool is_low_surrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Writes one code point in 1 to 4 bytes. Callers pass at most 0x10FFFF. For example, U+00E9
// becomes 0xC0|3 = 0xC3 followed by 0x80|0x29 = 0xA9.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

enum class unpaired { replace, keep, fail };

// Walks the UTF-16 text; returns false at the first unpaired surrogate under `fail`.
bool convert(std::u16string_view text, unpaired rule, std::string& out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (is_high_surrogate(unit) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
      // Combines a high and a low surrogate into one code point: D83D DE00 gives 0x10000 + (0x3D
      // << 10) + 0x200 = 0x1F600.
      const char32_t c = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      append_utf8(out, c);
      ++i;
    } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
      // Under fail, whatever has already been appended stays in `out`; to_utf8_strict discards it.
      if (rule == unpaired::fail) return false;
      // Under keep, a lone D800 is written as ED A0 80, the three-byte form that decode rejects
      // because ED allows a second byte of at most 9F.
      append_utf8(out, rule == unpaired::keep ? char32_t(unit) : kReplacement);
    } else {
      append_utf8(out, unit);
    }
  }
  return true;
}

}  // namespace

std::u16string from_utf8(std::string_view text) {
  std::u16string out;
  // Each UTF-8 byte yields at most one UTF-16 unit, since a four-byte character yields two, so the
  // byte count is an upper bound.
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const utf8::decoded d = utf8::decode(text, pos);
    // d.length is at least 1, so the loop always advances.
    pos += d.length;
    const char32_t c = d.code_point == utf8::kInvalid ? kReplacement : d.code_point;
    if (c >= 0x10000) {
      // Splits a code point back into a pair: 0x1F600 - 0x10000 = 0xF600, whose top ten bits 0x3D
      // give D83D and low ten bits 0x200 give DE00.
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

std::string to_utf8(std::u16string_view text) {
  std::string out;
  // Under replace, convert never returns false, so its result is not checked.
  convert(text, unpaired::replace, out);
  return out;
}

std::optional<std::string> to_utf8_strict(std::u16string_view text) {
  std::string out;
  if (!convert(text, unpaired::fail, out)) return {};
  return out;
}

std::string to_wtf8(std::u16string_view text) {
  std::string out;
  convert(text, unpaired::keep, out);
  return out;
}

}  // namespace common::utf16
