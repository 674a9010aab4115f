// Saves what the X display shows as a PNG, for tests and scripts that run the program on a
// virtual display.
//
//   korrin_screenshot <output.png>
#include <gtk/gtk.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: korrin_screenshot <output.png>\n");
    return 2;
  }
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "korrin_screenshot: could not open the display\n");
    return 1;
  }
  GdkWindow* root = gdk_get_default_root_window();
  GdkPixbuf* picture = gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root),
                                                  gdk_window_get_height(root));
  GError* error = nullptr;
  if (!picture || !gdk_pixbuf_save(picture, argv[1], "png", &error, nullptr)) {
    std::fprintf(stderr, "korrin_screenshot: could not save %s: %s\n", argv[1],
                 error ? error->message : "no picture");
    return 1;
  }
  g_object_unref(picture);
  return 0;
}
