#include <glib-unix.h>
#include <gtk/gtk.h>
#include <stdlib.h>

#include <csignal>

#include "shell/app_config.h"
#include "shell/display_loss.h"
#include "shell/gtk_shell_posix.h"
#include "shell/main_thread.h"
#include "shell/startup_probe.h"

namespace korrin::shell {
namespace {

gboolean on_end_signal(gpointer) {
  gtk_main_quit();
  return G_SOURCE_CONTINUE;
}

}  // namespace

common::Status run_app(const app_config& config, call_handler on_call,
                       void (*end_without_display)()) {
  // An inspector server would let any local user drive the pages, and through them every command;
  // only a build made for WebDriver, which needs it, keeps the variables.
  if (!config.allow_automation) {
    unsetenv("WEBKIT_INSPECTOR_SERVER");
    unsetenv("WEBKIT_INSPECTOR_HTTP_SERVER");
  }
  // The DMA-BUF renderer draws blank windows on many GPUs; the user's own choice wins.
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
  if (!gtk_init_check(nullptr, nullptr)) return common::Error{"could not open the display"};
  become_main_thread();
  on_display_loss(end_without_display);
  // A logout, `kill` or Ctrl+C ends the program as closing its last window does.
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) g_unix_signal_add(signal, on_end_signal, nullptr);
  probe_mark("gtk-ready");
  g_set_prgname("korrin");
  g_set_application_name(config.product_name.c_str());

  if (config.icon_rgba.size() ==
      static_cast<size_t>(config.icon_size) * static_cast<size_t>(config.icon_size) * 4) {
    GdkPixbuf* icon = gdk_pixbuf_new_from_data(config.icon_rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                               config.icon_size, config.icon_size,
                                               config.icon_size * 4, nullptr, nullptr);
    gtk_window_set_default_icon(icon);
    g_object_unref(icon);
  }

  // Never freed: worker and server threads may hold its windows until the process ends.
  auto* app = new gtk_app(config, std::move(on_call));
  if (auto started = app->start(); !started) return started;
  probe_mark("windows-created");
  gtk_main();
  return common::Ok{};
}

}  // namespace korrin::shell
