#include <algorithm>
#include <iterator>

#include "records/printable.h"

namespace korrin {
namespace {

struct range {
  char32_t first;
  char32_t last;
};

// Written at configure time from the build machine's utf8proc (tools/printable), for builds whose
// target has no utf8proc of its own.
constexpr range kRanges[] = {
#include "printable_ranges.inc"
};

}  // namespace

bool prints_as_itself(char32_t code) {
  auto after = std::upper_bound(std::begin(kRanges), std::end(kRanges), code,
                                [](char32_t value, const range& r) { return value < r.first; });
  return after != std::begin(kRanges) && code <= std::prev(after)->last;
}

}  // namespace korrin
