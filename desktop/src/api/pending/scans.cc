/*
 * The theme, repository, package and server-list scans and the title update all throw NotBuilt
 * with their own names, so none returns a list or touches a window.
 */
#include "api/bodies.h"

namespace korrin::api {

std::vector<std::string> get_themes() { throw NotBuilt{"get_themes"}; }
std::vector<Package> get_repoes(const std::string&) { throw NotBuilt{"get_repoes"}; }
std::vector<Package> get_packages(const std::string&) { throw NotBuilt{"get_packages"}; }
std::vector<Package> get_server_list(const std::string&) { throw NotBuilt{"get_server_list"}; }
void update_title(shell::App&, shell::Window&, const std::string&) { throw NotBuilt{"update_title"}; }

}  // namespace korrin::api
