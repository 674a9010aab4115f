/*
 * Decodes UTF-8 one character at a time. Each lead byte narrows the range its second byte may
 * take, which rules out overlong forms, surrogates and values above U+10FFFF. An ill-formed
 * sequence reports only the bytes checked before the first mismatch, so a byte that did not fit
 * starts the next decode. is_valid, to_valid and unfinished_tail are each built on decode.
 */
#include "text/utf8.h"

namespace common::utf8 {
namespace {

bool in(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

}  // namespace

// Looks back through the last 1 to 3 bytes for a lead byte and lets the first one found decide.
// For "a\xE2\x82", 0x82 is skipped; 0xE2 then runs out of input at i = 2, which equals the tail,
// so the result is 2. A mismatch inside the bytes stops at an i smaller than the tail, and the
// result is 0.
std::size_t unfinished_tail(std::string_view bytes) {
  for (std::size_t tail = 1; tail <= 3 && tail <= bytes.size(); ++tail) {
    std::size_t at = bytes.size() - tail;
    if (!in(static_cast<unsigned char>(bytes[at]), 0xC2, 0xF4)) continue;
    auto decoded = decode(bytes, at);
    return decoded.code_point == kInvalid && decoded.length == tail ? tail : 0;
  }
  return 0;
}

decoded decode(std::string_view text, std::size_t pos) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  // Because pos < text.size(), at least one byte is left.
  const std::size_t left = text.size() - pos;
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};

  std::size_t length = 0;
  unsigned char second_low = 0x80, second_high = 0xBF;
  char32_t value = 0;
  if (in(lead, 0xC2, 0xDF)) {
    length = 2;
    value = lead & 0x1F;
  } else if (in(lead, 0xE0, 0xEF)) {
    length = 3;
    value = lead & 0x0F;
    // E0 with a second byte below A0 would encode a value under U+0800 that fits in two bytes.
    if (lead == 0xE0) second_low = 0xA0;
    if (lead == 0xED) second_high = 0x9F;  // no surrogates
  } else if (in(lead, 0xF0, 0xF4)) {
    length = 4;
    value = lead & 0x07;
    // F0 with a second byte below 90 would encode a value under U+10000.
    if (lead == 0xF0) second_low = 0x90;
    if (lead == 0xF4) second_high = 0x8F;  // nothing above U+10FFFF
  } else {
    // 0x80 to 0xC1 and 0xF5 to 0xFF never start a character; C0 and C1 would only give overlong
    // two-byte forms.
    return {kInvalid, 1};
  }

  for (std::size_t i = 1; i < length; ++i) {
    // Running out of bytes reports the bytes seen so far: "\xF0\x9F" at the end gives {kInvalid,
    // 2}.
    if (i >= left) return {kInvalid, i};
    const unsigned char next = byte(i);
    const bool fits = i == 1 ? in(next, second_low, second_high) : in(next, 0x80, 0xBF);
    // The mismatched byte is not consumed: "\xE2A" gives {kInvalid, 1}, and 'A' is then decoded on
    // its own.
    if (!fits) return {kInvalid, i};
    value = (value << 6) | (next & 0x3F);
  }
  return {value, length};
}

bool is_valid(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    auto next = decode(text, pos);
    if (next.code_point == kInvalid) return false;
    pos += next.length;
  }
  return true;
}

std::string to_valid(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t pos = 0; pos < bytes.size();) {
    auto next = decode(bytes, pos);
    if (next.code_point == kInvalid) {
      // The UTF-8 form of U+FFFD, written once for each ill-formed sequence decode reports.
      out += "\xEF\xBF\xBD";
    } else {
      // A well-formed character is copied as its original bytes.
      out.append(bytes.substr(pos, next.length));
    }
    pos += next.length;
  }
  return out;
}

}  // namespace common::utf8
