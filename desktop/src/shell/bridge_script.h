#pragma once

#include <string>
#include <vector>

namespace korrin::shell {

// Returns the script that gives a page of the window `label` the global object
// window.__KORRIN__, knowing the labels of the windows that exist.
std::string bridge_script(const std::string& label, const std::vector<std::string>& labels);

// Returns the script that tells a loaded page which windows exist now.
std::string window_list_script(const std::vector<std::string>& labels);

}  // namespace korrin::shell
