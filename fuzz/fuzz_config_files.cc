// Reads arbitrary text as a server folder's go.json and as a minifier list file: neither reader may
// crash, a list that reads is written back to a file that reads again, and the written file is
// stable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "commands/lists/list_text.h"
#include "commands/servers/server_configs.h"

namespace {

// Enough to nest far deeper than any reader allows; longer inputs only slow each run.
constexpr std::size_t kMaxInput = 8192;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  auto packages = korrin::api::parse_server_configs(text);
  korrin::api::sort_server_packages(packages);

  const auto lines = korrin::api::json_list_to_lines(text, "sablon-list.json");
  if (!lines) {
    if (lines.error().empty()) std::abort();
    return 0;
  }
  const auto file = korrin::api::lines_to_json_list(*lines);
  const auto again = korrin::api::json_list_to_lines(file, "sablon-list.json");
  if (!again || korrin::api::lines_to_json_list(*again) != file) std::abort();
  return 0;
}
