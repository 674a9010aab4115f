#include "main/configuration.h"

#include <span>

namespace korrin {

// The 32 x 32 default window icon as RGBA pixels, generated from icons/default-icon.rgba.
extern const unsigned char kDefaultIconRgba[4096];

shell::app_config configuration() {
  shell::app_config config{
      .product_name = "Marlow",
      .version = "0.1.12",
      .identifier = "com.marlow.korrin",
      .windows =
          {
              {.label = "main",
               .page = "index.html",
               .title = "Marlow",
               .width = 1280,
               .height = 900,
               // The narrowest at which, with the sidebar expanded and the form scrolling, a tick
               // still fits beside its 140 px label, so no view scrolls sideways; 600 px high
               // holds the seven menu items with room for each view's form and log.
               .min_width = 820,
               .min_height = 600,
               .visible = false},
              {.label = "splashscreen",
               .page = "splash.html",
               .width = 600,
               .height = 400,
               .visible = true,
               .centered = true,
               .decorated = false,
               .resizable = false,
               .transparent = true,
               .always_on_top = true},
          },
      .icon_rgba = std::span<const unsigned char>(kDefaultIconRgba),
      .icon_size = 32,
      .pages = shell::compiled_pages(),
      .page_hashes = shell::compiled_inline_hashes(),
  };
#ifdef KORRIN_DEV_SERVER_URL
  config.dev_server_url = KORRIN_DEV_SERVER_URL;
#endif
#ifdef KORRIN_ALLOW_AUTOMATION
  config.allow_automation = true;
#endif
  return config;
}

}  // namespace korrin
