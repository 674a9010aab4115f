/*
 * Tests kept_menu_items, which gives one keep flag per action of a WebKit context menu. The flags
 * depend on whether the click hit an editable field or a selection, and on whether the inspector
 * is on. The kept helper checks the flag count and turns the flags back into the actions left. The
 * cases show that page history, link, image, spelling and custom items always go. A field keeps
 * cut, copy, paste and select all, and a selection keeps copy. Inspect stays only with the
 * inspector.
 */
#include "shell/context_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korrin::shell {
namespace {

// A separator item carries NO_ACTION, so that value stands for separators in these lists.
constexpr auto kSeparator = WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION;
constexpr auto kBack = WEBKIT_CONTEXT_MENU_ACTION_GO_BACK;
constexpr auto kForward = WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD;
constexpr auto kStop = WEBKIT_CONTEXT_MENU_ACTION_STOP;
constexpr auto kReload = WEBKIT_CONTEXT_MENU_ACTION_RELOAD;
constexpr auto kCut = WEBKIT_CONTEXT_MENU_ACTION_CUT;
constexpr auto kCopy = WEBKIT_CONTEXT_MENU_ACTION_COPY;
constexpr auto kPaste = WEBKIT_CONTEXT_MENU_ACTION_PASTE;
constexpr auto kDelete = WEBKIT_CONTEXT_MENU_ACTION_DELETE;
constexpr auto kSelectAll = WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL;
constexpr auto kInspect = WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT;
constexpr auto kEmoji = WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI;
constexpr auto kInputMethods = WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS;
constexpr auto kUnicode = WEBKIT_CONTEXT_MENU_ACTION_UNICODE;
constexpr auto kPastePlain = WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT;

using Actions = std::vector<WebKitContextMenuAction>;

// Fails when the flags do not match the offered actions one to one. Otherwise it returns the
// offered actions whose flag is set, in their original order.
Actions kept(const Actions& offered, menu_target target, bool inspector) {
  const auto keep = kept_menu_items(offered, target, inspector);
  EXPECT_EQ(keep.size(), offered.size());
  Actions out;
  for (size_t i = 0; i < offered.size(); ++i) {
    if (keep[i]) out.push_back(offered[i]);
  }
  return out;
}

// The menus WebKit offers on the page, each with what is left of it.
TEST(ContextMenu, KeepsOnlyTheTextItemsOfFieldsAndSelections) {
  // A value-initialized target is neither editable nor a selection.
  const menu_target outside{};
  const menu_target field{.editable = true};
  const menu_target selected{.selection = true};
  const menu_target selected_in_field{.editable = true, .selection = true};
  const Actions page = {kBack, kForward, kStop, kReload};
  // From this menu, a field keeps cut, copy, paste and select all. Delete, plain paste, emoji,
  // input methods and unicode go, and only the one separator between kept groups stays.
  const Actions field_menu = {kCut,       kCopy,     kPaste,        kDelete,  kPastePlain,
                              kSeparator, kSelectAll, kSeparator,   kEmoji,   kSeparator,
                              kInputMethods, kUnicode};
  struct Case {
    std::string name;
    Actions offered;
    menu_target target;
    bool inspector;
    Actions left;
  };
  // Separators survive only between two kept items. A leading, trailing or doubled separator is
  // removed, as the cases with Copy or Inspect alone on one side show.
  const Case cases[] = {
      {"outside text: no menu", page, outside, false, {}},
      {"outside text, history items beside Inspect", {kBack, kReload, kSeparator, kInspect}, outside,
       false, {}},
      {"a link or image outside text",
       {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK, WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
        WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK,
        WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD, kSeparator,
        WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW,
        WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD},
       outside, false, {}},
      {"a field", field_menu, field, false, {kCut, kCopy, kPaste, kSeparator, kSelectAll}},
      {"a field with a selection", field_menu, selected_in_field, false,
       {kCut, kCopy, kPaste, kSeparator, kSelectAll}},
      {"selected text of a log", {kCopy, kSeparator, kBack, kForward}, selected, false, {kCopy}},
      {"a browser item never stays, even on text", {kReload, kSeparator, kCopy, kSeparator, kStop},
       selected, false, {kCopy}},
      {"a custom item of someone else", {WEBKIT_CONTEXT_MENU_ACTION_CUSTOM, kCopy}, selected, false,
       {kCopy}},
      {"spelling items in a field",
       {WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS, kSeparator,
        WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING, WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING,
        kSeparator, kCut, kCopy, kPaste},
       field, false, {kCut, kCopy, kPaste}},
      {"Inspect without the inspector", {kCopy, kSeparator, kInspect}, selected, false, {kCopy}},
      {"Inspect with the inspector", {kCopy, kSeparator, kInspect}, selected, true,
       {kCopy, kSeparator, kInspect}},
      {"Inspect with the inspector, outside text", {kBack, kReload, kSeparator, kInspect}, outside,
       true, {kInspect}},
      {"an empty menu", {}, field, false, {}},
  };
  for (const auto& c : cases) {
    // Each case's name is printed with its failure, since the loop has no scoped trace.
    EXPECT_EQ(kept(c.offered, c.target, c.inspector), c.left) << c.name;
  }
}

}  // namespace
}  // namespace korrin::shell
