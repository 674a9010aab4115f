#pragma once

#include <string_view>

namespace korrin::shell {

// The only addresses a page may hand to the user's default program.
inline constexpr std::string_view kOpenableLinkPattern =
    R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";

// Whether `address` matches the pattern above.
bool is_openable_link(std::string_view address);

}  // namespace korrin::shell
