/*
 * Rewrites numbers and times in their shortest spellings. write_number splits a number into sign,
 * integer digits and fraction digits, drops needless zeros and a plus sign, and puts it back
 * together. write_time runs the number through write_number, moves its decimal point three places
 * with write_scaled, and keeps whichever spelling is shorter.
 */
#include "css/numbers.h"

#include "css/char_class.h"

namespace css {

void write_number(std::string_view number, bool keep_fraction, std::string& out) {
  if (number.find_first_of("eE") != std::string_view::npos) {
    out += number;
    return;
  }
  std::size_t i = 0;
  bool negative = false;
  if (i < number.size() && (number[i] == '+' || number[i] == '-')) negative = number[i++] == '-';
  std::size_t int_begin = i;
  while (i < number.size() && is_digit(number[i])) ++i;
  std::size_t int_end = i;
  bool had_fraction = false;
  std::size_t frac_begin = i, frac_end = i;
  if (i < number.size() && number[i] == '.') {
    had_fraction = true;
    frac_begin = ++i;
    while (i < number.size() && is_digit(number[i])) ++i;
    frac_end = i;
  }
  while (int_begin < int_end && number[int_begin] == '0') ++int_begin;
  while (frac_end > frac_begin && number[frac_end - 1] == '0') --frac_end;
  if (negative) out += '-';
  out.append(number.data() + int_begin, int_end - int_begin);
  if (frac_end > frac_begin) {
    out += '.';
    out.append(number.data() + frac_begin, frac_end - frac_begin);
  } else if (had_fraction && keep_fraction) {
    out += ".0";
  } else if (int_end == int_begin) {
    out += '0';
  }
}

namespace {

// Writes a decimal given by its digits and the number of them before the point (which may be
// negative or more than there are digits), without needless zeros.
void write_scaled(bool negative, std::string_view digits, long point, std::string& out) {
  // Each leading zero that is dropped moves the point one place left, so the value stays the same:
  // digits "0012" with point 3 become "12" with point 1 and print "1.2".
  while (!digits.empty() && digits.front() == '0') {
    digits.remove_prefix(1);
    --point;
  }
  while (!digits.empty() && digits.back() == '0') digits.remove_suffix(1);
  if (digits.empty()) {
    out += '0';
    return;
  }
  if (negative) out += '-';
  const long n = static_cast<long>(digits.size());
  // When the point sits at or before the first digit, zeros are padded after the dot: "2" with
  // point -1 prints ".02".
  if (point <= 0) {
    out += '.';
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else if (point >= n) {
    out += digits;
    out.append(static_cast<std::size_t>(point - n), '0');
  } else {
    out += digits.substr(0, static_cast<std::size_t>(point));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(point));
  }
}

}  // namespace

void write_time(std::string_view number, std::string_view unit, std::string& out) {
  // The unit is recognised by its length only. One character counts as seconds and two as
  // milliseconds; any other length passes unchanged.
  const bool seconds = unit.size() == 1;
  std::string same;
  write_number(number, false, same);
  if (same.find_first_of("eE") != std::string::npos || (!seconds && unit.size() != 2)) {
    out += same;
    out += unit;
    return;
  }
  const bool negative = !same.empty() && same[0] == '-';
  std::string_view rest(same);
  if (negative) rest.remove_prefix(1);
  const std::size_t dot = rest.find('.');
  std::string digits(rest.substr(0, dot));
  if (dot != std::string_view::npos) digits += rest.substr(dot + 1);
  const long point = static_cast<long>(dot == std::string_view::npos ? rest.size() : dot);
  std::string other;
  // Seconds to milliseconds moves the point three places right, and milliseconds to seconds moves
  // it back. For "200ms", digits "200" have point 3, which becomes 0, and write_scaled prints
  // ".2".
  write_scaled(negative, digits, seconds ? point + 3 : point - 3, other);
  // Converts only on a strictly shorter result. ".2s" beats "200ms", but "1.5s" would become
  // "1500ms", which is longer, so it stays.
  if (other.size() + (seconds ? 2 : 1) < same.size() + unit.size()) {
    out += other;
    out += seconds ? "ms" : "s";
  } else {
    out += same;
    out += unit;
  }
}

bool is_zero(std::string_view number) {
  for (char c : number) {
    if (is_digit(c) && c != '0') return false;
    // Only the mantissa counts, so "0e5" and "-0.0" are zero and the exponent's digits are never
    // tested.
    if (c == 'e' || c == 'E') break;
  }
  return true;
}

}  // namespace css
