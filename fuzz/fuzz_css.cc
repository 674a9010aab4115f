// The CSS minifier never crashes, and minifying its own output again changes nothing, at every
// level. The first byte picks the level.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "css/minify.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int level = data[0] % 4;
  const std::string_view sheet(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto once = css::minify(sheet, level);
  if (!once) return 0;
  const auto twice = css::minify(*once, level);
  if (!twice || *twice != *once) std::abort();
  return 0;
}
