#include <algorithm>
#include <iterator>

#include "text/letter_or_digit.h"

namespace common {
namespace {

struct range {
  char32_t first;
  char32_t last;
};

// Written at configure time from the build machine's utf8proc (tools/letter_or_digit_ranges.c),
// for builds whose target has no utf8proc of its own.
constexpr range kRanges[] = {
#include "letter_or_digit_ranges.inc"
};

}  // namespace

bool is_letter_or_digit(char32_t c) {
  auto after = std::upper_bound(std::begin(kRanges), std::end(kRanges), c,
                                [](char32_t value, const range& r) { return value < r.first; });
  return after != std::begin(kRanges) && c <= std::prev(after)->last;
}

}  // namespace common
