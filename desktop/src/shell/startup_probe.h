#pragma once

// Start-up marks for bench/startup. A build with KORRIN_STARTUP_PROBE writes one line per mark to
// standard error, "korrin-startup <window or "app"> <mark> <milliseconds since the epoch>"; any
// other build does nothing here.
#include <webkit2/webkit2.h>

#include <string_view>

namespace korrin::shell {

// Marks a step of the program itself.
void probe_mark(std::string_view mark);

// Adds the page side to a window's content manager before its view is created: the marks
// "committed" and "loaded" of the view, and from the page "mounted" (the element `root` has
// content), "shown" (the page became visible) and "painted" (the first frame after both).
void attach_startup_probe(WebKitUserContentManager* content, WebKitWebView* view,
                          std::string_view label);

}  // namespace korrin::shell
