/*
 * Checks the table of operations pages may call. find_shell_operation must know each listed name
 * and refuse each other shown one. refusal_text words the refusal for the page. acts_on_window
 * separates operations aimed at a named window from the others.
 */
#include "shell/shell_operations.h"

#include <gtest/gtest.h>

#include <string>

namespace korrin::shell {
namespace {

TEST(ShellOperationsTest, OffersCommandsEventsWindowsAppInfoAndLinks) {
  for (const char* name :
       {"invoke", "event.emit", "app.getName", "app.getVersion", "app.getShellVersion",
        "shell.open", "window.create", "window.close", "window.show", "window.hide",
        "window.setFocus", "window.setTitle", "window.setSize", "window.setPosition",
        "window.innerSize", "window.isVisible", "window.isDecorated"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(find_shell_operation(name).has_value());
  }
}

TEST(ShellOperationsTest, RefusesEverythingElse) {
  // "Invoke", "window.show " and "window" differ from known names only by case, a trailing space
  // or a missing suffix. Their refusal shows that lookup matches the exact whole name.
  for (const char* name : {"app.hide",
                           "app.show",
                           "shell.execute",
                           "shell.kill",
                           "shell.write",
                           "fs.readTextFile",
                           "fs.writeFile",
                           "path.appDir",
                           "dialog.open",
                           "http.fetch",
                           "clipboard.readText",
                           "os.platform",
                           "process.exit",
                           "process.relaunch",
                           "globalShortcut.register",
                           "cli.getMatches",
                           "notification.sendNotification",
                           "notification.requestPermission",
                           "Invoke",
                           "window.show ",
                           "window",
                           ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(find_shell_operation(name).has_value());
  }
  // The refusal repeats the operation name as the page wrote it.
  EXPECT_EQ(refusal_text("fs.readTextFile"), "fs.readTextFile is not available to pages");
}

TEST(ShellOperationsTest, WindowOperationsNameAWindow) {
  // Each name here must be known, since the optional is dereferenced without a check.
  EXPECT_TRUE(acts_on_window(*find_shell_operation("window.close")));
  EXPECT_TRUE(acts_on_window(*find_shell_operation("window.isResizable")));
  // window.create, though under window., does not act on a named window.
  EXPECT_FALSE(acts_on_window(*find_shell_operation("window.create")));
  EXPECT_FALSE(acts_on_window(*find_shell_operation("invoke")));
}

}  // namespace
}  // namespace korrin::shell
