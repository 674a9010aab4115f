#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korrin::shell {

// The only addresses a page may hand to the user's default program, as a regular expression
// (ECMAScript: \w is [A-Za-z0-9_], . any character but a line feed or carriage return).
inline constexpr std::string_view kOpenableLinkPattern =
    R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";

// Longer addresses are refused without looking at them.
inline constexpr std::size_t kMaxLinkLength = 2048;

// Whether `address` matches the pattern above; decided in one look at its first characters, so
// the time taken does not grow with the address.
bool is_openable_link(std::string_view address);

// Why the shell does not open `address`, or nothing when it does.
std::optional<std::string> link_refusal(std::string_view address);

}  // namespace korrin::shell
