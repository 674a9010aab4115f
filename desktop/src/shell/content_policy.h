#pragma once

#include <span>
#include <string>
#include <string_view>

namespace korrin::shell {

// The policy sources ('sha256-…') of the inline scripts and style blocks of the embedded pages.
struct inline_hashes {
  std::span<const std::string_view> scripts;
  std::span<const std::string_view> styles;
};

// The hashes the build computed from the embedded pages.
inline_hashes compiled_inline_hashes();

// Returns the content security policy of every embedded file: the program's own files, and of
// inline code only the blocks whose hashes are given.
std::string content_security_policy(const inline_hashes& hashes);

}  // namespace korrin::shell
