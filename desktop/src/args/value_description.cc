/*
 * Turns a JSON value into a short description for messages: its kind and, for scalars, its value
 * in backticks or quotes. Floats go through shortest_float_text, which rearranges the shortest
 * round-trip digits from std::to_chars into plain or exponent form. Strings go through
 * quoted_debug_text, which walks UTF-8 code points and escapes those that prints_as_itself
 * rejects. Arrays and objects are named only by their kind.
 */
#include "args/value_description.h"

#include <fmt/format.h>
#include <utf8proc.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace korrin {
namespace {

// A code point is kept literal only when it shows on its own. The plain space is the one separator
// kept; line and paragraph separators, control, format, surrogate, private-use and unassigned code
// points are escaped.
bool prints_as_itself(utf8proc_int32_t code) {
  switch (utf8proc_category(code)) {
    case UTF8PROC_CATEGORY_ZS:
      return code == ' ';
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CO:
    case UTF8PROC_CATEGORY_CN:
      return false;
    default:
      // Combining marks would fuse with the quote or the character before them.
      return utf8proc_get_property(code)->boundclass != UTF8PROC_BOUNDCLASS_EXTEND;
  }
}

}  // namespace

std::string shortest_float_text(double value) {
  // Non-finite values have no digits to rearrange, so they get fixed words, and NaN loses its
  // sign.
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value < 0 ? "-inf" : "inf");
  // Shortest round-trip digits, as "d.ddde±XX".
  char buffer[64];
  // Scientific form without a precision gives the fewest digits that read back as the same double,
  // e.g. 1234.5 gives "1.2345e+03".
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string_view text(buffer, result.ptr - buffer);
  std::string out;
  if (text.front() == '-') {
    out.push_back('-');
    text.remove_prefix(1);
  }
  // For "1.2345e+03", digits becomes "12345" and the exponent 3.
  const auto e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (c != '.') digits.push_back(c);
  }
  const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  const double magnitude = std::fabs(value);
  // Very large or very small nonzero magnitudes keep exponent form with no '+' or padding: 1e20
  // gives "1e20" and 1.5e-7 gives "1.5e-7". Zero always takes the plain path below.
  if (magnitude != 0 && (magnitude >= 1e16 || magnitude < 1e-5)) {
    out.push_back(digits[0]);
    if (digits.size() > 1) {
      out.push_back('.');
      out.append(digits, 1);
    }
    return out + fmt::format("e{}", exponent);
  }
  // Below 1, the digits follow "0." and -exponent-1 zeros: 0.00125 is "1.25e-03", which gives
  // "0.00125".
  if (exponent < 0) {
    return out + "0." + std::string(-exponent - 1, '0') + digits;
  }
  const auto whole = static_cast<std::size_t>(exponent) + 1;
  // whole is the count of digits before the point. Whole numbers are padded with zeros and end in
  // ".0" so they still read as floats: 1500.0 has digits "15" and whole 4, giving "1500.0".
  if (digits.size() <= whole) {
    return out + digits + std::string(whole - digits.size(), '0') + ".0";
  }
  // Otherwise the point goes inside the digits: "12345" with whole 4 gives "1234.5".
  return out + digits.substr(0, whole) + "." + digits.substr(whole);
}

std::string quoted_debug_text(std::string_view text) {
  std::string out = "\"";
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  std::size_t at = 0;
  while (at < text.size()) {
    utf8proc_int32_t code = 0;
    // utf8proc_iterate returns the byte length of the next code point, or a negative value for a
    // malformed sequence.
    auto length =
        utf8proc_iterate(bytes + at, static_cast<utf8proc_ssize_t>(text.size() - at), &code);
    const bool valid = length > 0;  // a parsed JSON string is always valid UTF-8
    if (!valid) {
      code = 0xFFFD;
      length = 1;
    }
    switch (code) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\0':
        out += "\\0";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        if (valid && prints_as_itself(code)) {
          // Printable code points are copied as their original bytes.
          out.append(text.substr(at, static_cast<std::size_t>(length)));
        } else {
          out += fmt::format("\\u{{{:x}}}", code);
        }
    }
    at += static_cast<std::size_t>(length);
  }
  out.push_back('"');
  return out;
}

std::string describe_value(const nlohmann::ordered_json& value) {
  using Kind = nlohmann::ordered_json::value_t;
  switch (value.type()) {
    case Kind::null:
      return "null";
    case Kind::boolean:
      return fmt::format("boolean `{}`", value.get<bool>());
    case Kind::number_integer:
      // Signed and unsigned integers are each read in their own type, so neither range is cut
      // short.
      return fmt::format("integer `{}`", value.get<std::int64_t>());
    case Kind::number_unsigned:
      return fmt::format("integer `{}`", value.get<std::uint64_t>());
    case Kind::number_float:
      return fmt::format("floating point `{}`", shortest_float_text(value.get<double>()));
    case Kind::string:
      return "string " + quoted_debug_text(value.get_ref<const std::string&>());
    case Kind::array:
      return "sequence";
    case Kind::object:
      return "map";
    default:
      return "unknown value";
  }
}

}  // namespace korrin
