#pragma once

// Which items of WebKit's own context menu a page keeps. The pages are an application, not
// documents: nothing of a browser (history, reload, links, media) is offered, only the text items
// of a field or of selected text.
#include <webkit2/webkit2.h>

#include <span>
#include <vector>

namespace korrin::shell {

// What the pointer was on when the menu was asked for.
struct menu_target {
  bool editable = false;   // a field
  bool selection = false;  // selected text, as in a log
};

// For each item WebKit offers (a separator is WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION), whether it
// stays; when none stays, no menu is shown. Inspect stays only where `inspector` allows it.
std::vector<bool> kept_menu_items(std::span<const WebKitContextMenuAction> offered,
                                  menu_target target, bool inspector);

}  // namespace korrin::shell
