#pragma once

#include <string_view>

namespace common {

// The settings of the SDK download (host, account, password): read by the program itself and
// given to no child it starts, so that no tool, nor a script a tool runs, can show them.
inline constexpr std::string_view kWithheldVariablePrefix = "KORRIN_SDK_FTP_";

// Whether the environment entry "NAME=value" is left out of every child's environment. Names are
// compared as given; the Windows twin compares them in any case, as Windows does.
bool is_withheld_from_children(std::string_view entry);

}  // namespace common
