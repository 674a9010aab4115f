// The peer of the start-up benchmark: the plainest GTK 3 + WebKitGTK program that shows the main
// page. One visible window, a web view with WebKit's default context and settings, and the
// interface's build output served from disk under a scheme of its own (with the main page as the
// fallback of every unknown path). No splash, no bridge, no tuning.
//
//   korrin_bare_webview <interface build folder>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "shell/startup_probe.h"

namespace {

std::string root;

const char* type_of(const std::string& path) {
  auto ends = [&](const char* suffix) { return g_str_has_suffix(path.c_str(), suffix); };
  if (ends(".html")) return "text/html";
  if (ends(".js")) return "text/javascript";
  if (ends(".css")) return "text/css";
  if (ends(".svg")) return "image/svg+xml";
  if (ends(".png")) return "image/png";
  if (ends(".ttf")) return "font/ttf";
  return "application/octet-stream";
}

void serve(WebKitURISchemeRequest* request, gpointer) {
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (path.empty() || path == "/") path = "/index.html";
  gchar* bytes = nullptr;
  gsize size = 0;
  if (!g_file_get_contents((root + path).c_str(), &bytes, &size, nullptr)) {
    path = "/index.html";
    g_file_get_contents((root + path).c_str(), &bytes, &size, nullptr);
  }
  GInputStream* stream =
      g_memory_input_stream_new_from_data(bytes, static_cast<gssize>(size), g_free);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(size), type_of(path));
  g_object_unref(stream);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    g_printerr("usage: korrin_bare_webview <interface build folder>\n");
    return 2;
  }
  root = argv[1];
  gtk_init(nullptr, nullptr);
  korrin::shell::probe_mark("gtk-ready");
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "bare", serve, nullptr, nullptr);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content, nullptr));
  korrin::shell::attach_startup_probe(content, WEBKIT_WEB_VIEW(view), "main");
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 900);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bare://app/");
  gtk_widget_show_all(window);
  korrin::shell::probe_mark("windows-created");
  gtk_main();
  return 0;
}
