#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <stdlib.h>
#include <unistd.h>

#include "shell/display_loss.h"

namespace korrin::shell {
namespace {

void (*ending)() = nullptr;

// Xlib ends the program when this returns, and GTK's own handler ends it at once.
int lost(Display*) {
  if (ending != nullptr) ending();
  _exit(EXIT_FAILURE);
}

}  // namespace

void on_display_loss(void (*end)()) {
  ending = end;
  if (GDK_IS_X11_DISPLAY(gdk_display_get_default())) XSetIOErrorHandler(lost);
}

}  // namespace korrin::shell
