#pragma once

#include <string>
#include <string_view>

namespace korrin::api {

// A notice that leads every window title, for what a desktop user must see and would never read
// on standard error. Set once at start-up, before any window or command exists; empty: none.
void set_title_notice(std::string notice);

// `title` as the window shows it: after the notice, when there is one.
std::string noticed_title(std::string_view title);

}  // namespace korrin::api
