/*
 * Looks up a variable through getenv, turning away names that no variable can have.
 */
#include <cstdlib>

#include "process/environment.h"

namespace common {

std::optional<std::string> environment_variable(const std::string& name) {
  if (name.empty() || name.find_first_of(std::string("=\0", 2)) != std::string::npos) return {};
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return {};
  return std::string(value);
}

}  // namespace common
