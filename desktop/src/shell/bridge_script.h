#pragma once

#include <string>
#include <vector>

namespace korrin::shell {

// Returns the script that gives a page of the window `label` the global object
// window.__KORRIN__, knowing the labels of the windows that exist. The script is given to the top
// frame only and puts `key` in every message it sends, which tells the back end that a message
// comes from there and not from a child frame.
std::string bridge_script(const std::string& label, const std::vector<std::string>& labels,
                          const std::string& key = {});

// A new key for bridge_script: 128 random bits as 32 hexadecimal digits.
std::string new_bridge_key();

// Returns the script that tells a loaded page which windows exist now.
std::string window_list_script(const std::vector<std::string>& labels);

}  // namespace korrin::shell
