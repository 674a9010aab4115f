#include "process/child_environment.h"

namespace common {

bool is_withheld_from_children(std::string_view entry) {
  // An entry whose name is empty ("=C:=C:\\" on Windows) starts with '=' and is never withheld.
  const std::string_view name = entry.substr(0, entry.find('='));
  return name.starts_with(kWithheldVariablePrefix);
}

}  // namespace common
