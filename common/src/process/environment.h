#pragma once

#include <optional>
#include <string>

namespace common {

// The raw value of an environment variable, nothing when it is unset. Names that no variable can
// have (empty, or holding "=" or a NUL) are never found.
std::optional<std::string> environment_variable(const std::string& name);

}  // namespace common
