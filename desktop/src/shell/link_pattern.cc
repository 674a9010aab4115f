#include "shell/link_pattern.h"

#include <fmt/format.h>

namespace korrin::shell {
namespace {

bool is_word_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Characters, not bytes: UTF-8 continuation bytes do not count.
std::size_t character_count(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

bool too_long(std::string_view address) {
  return address.size() > kMaxLinkLength && character_count(address) > kMaxLinkLength;
}

}  // namespace

// A scheme, then \w+ and .+: since \w+ may stop after its first character, the pattern holds
// exactly when a word character follows the scheme and any character but a line break follows
// that one.
bool is_openable_link(std::string_view address) {
  if (too_long(address)) return false;
  for (std::string_view scheme : {"mailto:", "tel:", "http://", "https://"}) {
    if (!address.starts_with(scheme)) continue;
    const std::string_view rest = address.substr(scheme.size());
    if (rest.size() >= 2 && is_word_character(rest[0]) && rest[1] != '\n' && rest[1] != '\r') {
      return true;
    }
  }
  return false;
}

std::optional<std::string> link_refusal(std::string_view address) {
  if (too_long(address)) {
    return fmt::format("the shell does not open addresses longer than {} characters",
                       kMaxLinkLength);
  }
  if (!is_openable_link(address)) return fmt::format("the shell does not open {}", address);
  return std::nullopt;
}

}  // namespace korrin::shell
