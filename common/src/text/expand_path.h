#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "result.h"

namespace common {

// Where expansion looks things up; tests give their own.
struct expansion_environment {
  // The raw value of a variable, nothing when it is unset.
  std::function<std::optional<std::string>(const std::string& name)> variable;
  // The user's profile folder, nothing when there is none.
  std::function<std::optional<std::string>()> profile_dir;
};

// The process environment and the user's profile folder.
expansion_environment process_environment();

// Replaces `$NAME`, `${NAME}` and `${NAME:-default}` by variables' values and `$$` by one dollar
// sign, then a leading `~` (alone or before `/` or `\`) by the profile folder. A name is a run of
// Unicode letters, digits and underscores; in braces, anything up to the first `}`. A variable
// whose value is not valid UTF-8 counts as unset. An unset variable without a default fails with
// "error looking key '<name>' up: <cause>", the cause kept apart.
Result<std::string> expand_path(std::string_view text, const expansion_environment& environment);

// The same against the process environment.
Result<std::string> expand_path(std::string_view text);

}  // namespace common
