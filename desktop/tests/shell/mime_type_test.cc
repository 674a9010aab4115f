/*
 * Checks that mime_type_for picks a type from the path's extension, ignoring case. A missing,
 * unknown or compound extension, a dot only in a folder name, or an empty path all give
 * application/octet-stream.
 */
#include "shell/mime_type.h"

#include <gtest/gtest.h>

#include <string>

namespace korrin::shell {
namespace {

TEST(MimeTypeTest, ByExtension) {
  struct Case {
    std::string path;
    std::string want;
  };
  // "/archive.tar.gz" shows that the double extension is not recognised as a whole.
  const Case cases[] = {
      {"/index.html", "text/html"},
      {"/assets/index-cd6c453f.js", "text/javascript"},  // module scripts need exactly this
      {"/assets/index-98d86925.css", "text/css"},
      {"/assets/logo.png", "image/png"},
      {"/vite.svg", "image/svg+xml"},
      {"/assets/fonts/OpenSans-Variable.ttf", "font/ttf"},
      {"/font.woff2", "font/woff2"},
      {"/data.json", "application/json"},
      {"/LOGO.PNG", "image/png"},
      {"/archive.tar.gz", "application/octet-stream"},
      {"/README", "application/octet-stream"},
      {"/folder.js/file", "application/octet-stream"},  // a dot in a folder name is no extension
      {"", "application/octet-stream"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(mime_type_for(c.path), c.want);
  }
}

}  // namespace
}  // namespace korrin::shell
