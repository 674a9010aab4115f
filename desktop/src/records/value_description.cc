/*
 * Builds the phrases that argument readers use to name a JSON value they refuse: the kind by name,
 * plus the value itself for booleans, numbers and strings. Floats go through shortest_float_text,
 * which lays out to_chars' scientific digits in plain or exponent form. Strings go through
 * quoted_debug_text, which escapes them code point by code point.
 */
#include "records/value_description.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "records/printable.h"
#include "text/utf8.h"

namespace korrin {

std::string shortest_float_text(double value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value < 0 ? "-inf" : "inf");
  // Shortest round-trip digits, as "d.ddde±XX".
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string_view text(buffer, result.ptr - buffer);
  std::string out;
  if (text.front() == '-') {
    out.push_back('-');
    text.remove_prefix(1);
  }
  // 80.5 comes out as "8.05e+01", so the digits are "805" and the exponent is 1.
  const auto e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (c != '.') digits.push_back(c);
  }
  const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  const double magnitude = std::fabs(value);
  // Zero is excluded, so it falls through and prints "0.0" from "0e+00". Example: 1.5e-7 prints as
  // "1.5e-7".
  if (magnitude != 0 && (magnitude >= 1e16 || magnitude < 1e-5)) {
    out.push_back(digits[0]);
    if (digits.size() > 1) {
      out.push_back('.');
      out.append(digits, 1);
    }
    return out + fmt::format("e{}", exponent);
  }
  // 0.00123 gives digits "123" and exponent -3, and becomes "0." plus "00" plus "123".
  if (exponent < 0) {
    return out + "0." + std::string(-exponent - 1, '0') + digits;
  }
  // The exponent plus one is the count of digits before the point. For 80.5 that is 2, giving
  // "80.5"; for 80 the single digit "8" is padded to "80.0".
  const auto whole = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= whole) {
    return out + digits + std::string(whole - digits.size(), '0') + ".0";
  }
  return out + digits.substr(0, whole) + "." + digits.substr(whole);
}

std::string quoted_debug_text(std::string_view text) {
  std::string out = "\"";
  std::size_t at = 0;
  while (at < text.size()) {
    auto [code, length] = common::utf8::decode(text, at);
    const bool valid = code != common::utf8::kInvalid;  // a parsed JSON string always is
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
          out.append(text.substr(at, length));
        } else {
          out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(code));
        }
    }
    at += length;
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
      return fmt::format("integer `{}`", value.get<std::int64_t>());
    case Kind::number_unsigned:
      // Unsigned is read as uint64_t, so values above the int64_t range print as they are.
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
