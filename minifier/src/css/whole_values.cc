#include "css/whole_values.h"

#include <array>
#include <string_view>

namespace css {
namespace {

// Splits a value of plain space-separated words into at most four of them; false for anything
// else.
bool split_words(std::string_view value, std::array<std::string_view, 4>& words, int& count) {
  if (value.empty() || value.find_first_of("\\/(),\"'!*") != std::string_view::npos) return false;
  count = 0;
  std::size_t start = 0;
  while (start <= value.size()) {
    const std::size_t space = value.find(' ', start);
    const std::size_t end = space == std::string_view::npos ? value.size() : space;
    if (end == start || count == 4) return false;
    words[count++] = value.substr(start, end - start);
    if (space == std::string_view::npos) break;
    start = space + 1;
  }
  return true;
}

void join(const std::array<std::string_view, 4>& words, int count, std::string& out) {
  std::string joined;
  for (int k = 0; k < count; ++k) {
    if (k > 0) joined += ' ';
    joined += words[k];
  }
  out = std::move(joined);
}

// top right bottom left: a right equal to the left, a bottom equal to the top and a right equal
// to the top may each be left out, in that order.
void shorten_box_sides(std::string& value) {
  std::array<std::string_view, 4> w;
  int n = 0;
  if (!split_words(value, w, n) || n < 2) return;
  const int before = n;
  if (n == 4 && w[3] == w[1]) n = 3;
  if (n == 3 && w[2] == w[0]) n = 2;
  if (n == 2 && w[1] == w[0]) n = 1;
  if (n != before) join(w, n, value);
}

bool is_side(std::string_view w) {
  return w == "left" || w == "right" || w == "top" || w == "bottom";
}

// A position of two keywords, one of them "center", means the same as the other alone.
void shorten_position(std::string& value) {
  std::array<std::string_view, 4> w;
  int n = 0;
  if (!split_words(value, w, n) || n != 2) return;
  if (w[1] == "center" && (is_side(w[0]) || w[0] == "center")) {
    value = std::string(w[0]);
  } else if (w[0] == "center" && is_side(w[1])) {
    value = std::string(w[1]);
  }
}

}  // namespace

void shorten_whole_value(value_form form, std::string& value) {
  switch (form) {
    case value_form::box_sides:
      shorten_box_sides(value);
      break;
    case value_form::flex:
      if (value == "0 0 auto") value = "none";
      if (value == "1 1 auto") value = "auto";
      break;
    case value_form::background:
      if (value == "transparent") value = "none";  // every longhand at its initial value
      break;
    case value_form::background_position:
      shorten_position(value);
      break;
    case value_form::other:
      break;
  }
}

}  // namespace css
