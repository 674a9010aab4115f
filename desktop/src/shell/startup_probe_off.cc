/*
 * Both probe hooks do nothing in this build and ignore their arguments.
 */
#include "shell/startup_probe.h"

namespace korrin::shell {

void probe_mark(std::string_view) {}

void attach_startup_probe(WebKitUserContentManager*, WebKitWebView*, std::string_view) {}

}  // namespace korrin::shell
