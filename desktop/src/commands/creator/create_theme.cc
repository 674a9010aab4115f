/*
 * Runs the theme creator on the calling window and sends the done event only when the run ends in
 * success.
 */
#include "commands/bodies.h"
#include "commands/creator/creator_events.h"
#include "commands/creator/theme_run.h"

namespace korrin::api {

void create_theme(shell::Window& window, const ThemeArgs& args) {
  if (creator::run(args, window) == creator::RunEnd::success) creator::send_done(window);
}

}  // namespace korrin::api
