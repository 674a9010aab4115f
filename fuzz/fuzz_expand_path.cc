// Path expansion and white-space splitting over arbitrary bytes, against a fixed environment.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "text/expand_path.h"
#include "text/white_space.h"

namespace {

// Values include an empty one, one starting with a tilde and one holding a dollar sign, so
// expansion meets values that look expandable themselves.
const std::map<std::string, std::string> kVariables = {
    {"ORPATH", "/or"},   {"EMPTY", ""},  {"TILDE", "~/x"},
    {"BAD", "\xff\xfe"}, {"ÉTÉ", "été"}, {"DOLLAR", "$ORPATH"},
};

const common::expansion_environment kEnvironment = {
    .variable = [](const std::string& name) -> std::optional<std::string> {
      auto found = kVariables.find(name);
      if (found == kVariables.end()) return {};
      return found->second;
    },
    .profile_dir = []() -> std::optional<std::string> { return "/home/u"; },
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto expanded = common::expand_path(text, kEnvironment);
  // Text with no dollar sign and no leading tilde has nothing to expand, so it must succeed and
  // come back byte for byte.
  const bool plain = text.find('$') == std::string_view::npos && (text.empty() || text[0] != '~');
  if (plain && (!expanded.ok() || *expanded != text)) std::abort();
  // rfind at position 0 tests a prefix: the only failure allowed is one whose message starts with
  // the key-lookup text.
  if (!expanded.ok() && expanded.error().rfind("error looking key '", 0) != 0) std::abort();

  // Every piece must be non-empty and already trimmed, so no white space survives at either end.
  for (const auto& piece : common::split_white_space(text)) {
    if (piece.empty() || common::trim_white_space(piece) != piece) std::abort();
  }
  return 0;
}
