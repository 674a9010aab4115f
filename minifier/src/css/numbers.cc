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

bool is_zero(std::string_view number) {
  for (char c : number) {
    if (is_digit(c) && c != '0') return false;
    if (c == 'e' || c == 'E') break;
  }
  return true;
}

}  // namespace css
