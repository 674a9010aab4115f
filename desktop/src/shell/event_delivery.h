#pragma once

#include <span>
#include <string>

namespace korrin::shell {

// One event on its way to the pages.
struct event_record {
  std::string event;
  std::string target;  // the label of the window it is sent to; empty for every window
  std::string source;  // the label of the window that sent it
  std::string payload_json;
};

// Returns the script that hands the events, in order, to a page's listeners. Payloads travel as
// text and are parsed in the page, so a malformed payload can never become code.
std::string delivery_script(std::span<const event_record> events);

}  // namespace korrin::shell
