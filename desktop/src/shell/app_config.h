#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "result.h"
#include "shell/call.h"
#include "shell/content_policy.h"
#include "shell/embedded_table.h"
#include "shell/window.h"

namespace korrin::shell {

// Everything the shell is built from; fixed when the program is built.
struct app_config {
  std::string product_name;
  std::string version;
  std::string identifier;
  // Created in this order when the event loop starts.
  std::vector<WindowOptions> windows;
  // The default icon of every window: size x size RGBA pixels.
  std::span<const unsigned char> icon_rgba;
  int icon_size = 32;
  embedded_table pages{{}};
  // The inline scripts and styles of `pages` that the content security policy admits.
  inline_hashes page_hashes;
  // Loads the pages from this address (a development server) instead of the table.
  std::optional<std::string> dev_server_url;
  // Lets WebKitWebDriver drive the program when it started it.
  bool allow_automation = false;
};

// The one handler of the pages' command calls. Runs on the main thread and must not block.
using call_handler = std::function<void(Call)>;

// Builds the application, creates its windows and runs the event loop until the last window has
// closed, or SIGTERM, SIGHUP or SIGINT has come. When the connection to the display is lost,
// nothing of the window system can run again: `end_without_display` is called on the thread that
// found it out, and must end the program.
common::Status run_app(const app_config& config, call_handler on_call,
                       void (*end_without_display)());

}  // namespace korrin::shell
