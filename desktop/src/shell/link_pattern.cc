#include "shell/link_pattern.h"

#include <regex>
#include <string>

namespace korrin::shell {

bool is_openable_link(std::string_view address) {
  static const std::regex pattern{std::string(kOpenableLinkPattern)};
  return std::regex_search(address.begin(), address.end(), pattern);
}

}  // namespace korrin::shell
