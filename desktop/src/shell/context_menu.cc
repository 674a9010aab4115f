/*
 * Decides, item by item, which entries of WebKit's context menu survive: cut, copy, paste and
 * select all over a field or a selection, Inspect only when allowed, and then separators only
 * between groups that keep something.
 */
#include "shell/context_menu.h"

namespace korrin::shell {

namespace {

bool is_text_item(WebKitContextMenuAction action) {
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_CUT:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::vector<bool> kept_menu_items(std::span<const WebKitContextMenuAction> offered,
                                  menu_target target, bool inspector) {
  const bool on_text = target.editable || target.selection;
  std::vector<bool> kept(offered.size(), false);
  for (size_t i = 0; i < offered.size(); ++i) {
    const auto action = offered[i];
    kept[i] = (on_text && is_text_item(action)) ||
              (inspector && action == WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT);
  }
  // A separator stays only between two groups that both keep an item.
  bool item_before = false;
  // `pending` is the first separator after a kept item, with offered.size() meaning none; the next
  // kept item confirms it. Example, on text: [Copy, sep, Reload, sep, Paste] keeps Copy, the first
  // sep and Paste. Leading separators and trailing ones are never kept.
  size_t pending = offered.size();
  for (size_t i = 0; i < offered.size(); ++i) {
    if (offered[i] == WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION) {
      if (item_before && pending == offered.size()) pending = i;
    } else if (kept[i]) {
      if (pending != offered.size()) kept[pending] = true;
      pending = offered.size();
      item_before = true;
    }
  }
  return kept;
}

}  // namespace korrin::shell
