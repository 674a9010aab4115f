// Saves what the X display shows as a PNG, for tests and scripts that run the program on a
// virtual display.
//
//   korrin_screenshot <output.png> [--when-shown <width>x<height>]
//
// With --when-shown it first waits (up to 30 s) until a top-level window of that inner size is
// visible and the display shows more than a blank frame.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <set>

namespace {

bool window_shown(Display* display, int width, int height) {
  Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return false;
  bool found = false;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes;
    found = XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable && attributes.width == width &&
            attributes.height == height;
  }
  if (children) XFree(children);
  return found;
}

GdkPixbuf* grab() {
  GdkWindow* root = gdk_get_default_root_window();
  return gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root),
                                    gdk_window_get_height(root));
}

// Whether the picture holds a drawn page rather than a blank or single-coloured frame.
bool painted(GdkPixbuf* picture) {
  const int channels = gdk_pixbuf_get_n_channels(picture);
  const int stride = gdk_pixbuf_get_rowstride(picture);
  const guchar* pixels = gdk_pixbuf_read_pixels(picture);
  std::set<guint32> colours;
  for (int y = 0; y < gdk_pixbuf_get_height(picture); y += 7) {
    for (int x = 0; x < gdk_pixbuf_get_width(picture); x += 7) {
      const guchar* p = pixels + y * stride + x * channels;
      colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
      if (colours.size() >= 16) return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  int width = 0, height = 0;
  const bool wait = argc == 4 && std::strcmp(argv[2], "--when-shown") == 0 &&
                    std::sscanf(argv[3], "%dx%d", &width, &height) == 2;
  if (argc != 2 && !wait) {
    std::fprintf(stderr, "usage: korrin_screenshot <output.png> [--when-shown <width>x<height>]\n");
    return 2;
  }
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "korrin_screenshot: could not open the display\n");
    return 1;
  }
  if (wait) {
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    int waited = 0;
    for (;;) {
      // Windows may vanish while they are looked at.
      gdk_x11_display_error_trap_push(gdk_display_get_default());
      const bool shown = window_shown(display, width, height);
      gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
      if (shown) break;
      if (waited >= 30000) {
        std::fprintf(stderr, "korrin_screenshot: no %dx%d window appeared\n", width, height);
        return 1;
      }
      g_usleep(100 * 1000);
      waited += 100;
    }
  }
  GdkPixbuf* picture = grab();
  for (int waited = 0; wait && picture && !painted(picture) && waited < 20000; waited += 250) {
    g_object_unref(picture);
    g_usleep(250 * 1000);
    picture = grab();
  }
  if (wait && picture) {
    // The first painted frame may still be half drawn.
    g_object_unref(picture);
    g_usleep(500 * 1000);
    picture = grab();
  }
  GError* error = nullptr;
  if (!picture || !gdk_pixbuf_save(picture, argv[1], "png", &error, nullptr)) {
    std::fprintf(stderr, "korrin_screenshot: could not save %s: %s\n", argv[1],
                 error ? error->message : "no picture");
    return 1;
  }
  g_object_unref(picture);
  return 0;
}
