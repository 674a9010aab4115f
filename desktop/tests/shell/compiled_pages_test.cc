/*
 * Checks that compiled_pages holds each named page of the interface and that each one decompresses
 * to non-empty bytes. It also checks the total file count, and that a view path with no file of
 * its own falls back to the main page. A second test shows that two font keys point to one
 * compressed copy.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/embedded_table.h"
#include "shell/mime_type.h"

namespace korrin::shell {
namespace {

TEST(CompiledPagesTest, HoldsEveryPageOfTheInterface) {
  const auto table = compiled_pages();
  for (const char* key :
       {"/index.html", "/assets/index-cd6c453f.js", "/assets/index-98d86925.css",
        "/assets/logo.png", "/assets/OpenSans-Variable-affef4b1.ttf",
        "/assets/fonts/OpenSans-Variable.ttf", "/splash.html", "/servers/server.html",
        "/servers/server.js", "/servers/style.css", "/vite.svg"}) {
    SCOPED_TRACE(key);
    const auto* file = table.find_exact(key);
    ASSERT_NE(file, nullptr);
    auto bytes = decompress(*file);
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    EXPECT_FALSE(bytes->empty());
  }
  EXPECT_EQ(table.files().size(), 12u);
  // "/theme" has no entry, so find falls back to the main page, whose markup holds the root
  // element.
  auto main_page = decompress(*table.find("/theme"));
  ASSERT_TRUE(main_page.ok());
  EXPECT_NE(main_page->find("id=\"root\""), std::string::npos);
}

TEST(CompiledPagesTest, TheTwoFontNamesShareOneCopy) {
  const auto table = compiled_pages();
  const auto* hashed = table.find_exact("/assets/OpenSans-Variable-affef4b1.ttf");
  const auto* plain = table.find_exact("/assets/fonts/OpenSans-Variable.ttf");
  ASSERT_NE(hashed, nullptr);
  ASSERT_NE(plain, nullptr);
  // Equal data pointers, not just equal bytes, show that both keys refer to one stored copy.
  EXPECT_EQ(hashed->compressed.data(), plain->compressed.data());
  // The type follows the key's ".ttf" extension.
  EXPECT_EQ(mime_type_for(hashed->key), "font/ttf");
}

}  // namespace
}  // namespace korrin::shell
