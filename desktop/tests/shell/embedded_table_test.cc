/*
 * Tests embedded_table, which maps request paths to brotli-compressed embedded files, and
 * decompress, which restores their bytes. The fixture compresses four small pages and builds a
 * table from them, in which "/assets/app.js" shares the main page's bytes. The tests trace how
 * lookup falls back from one path form to the next, and that nothing is found without
 * "/index.html". They also check round-trip decompression and the error for truncated data.
 */
#include "shell/embedded_table.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korrin::shell {
namespace {

std::string brotli(const std::string& text) {
  // Starts from the encoder's worst-case size plus 16 bytes of room. BrotliEncoderCompress writes
  // the real size back into size, and the string is trimmed to it.
  size_t size = BrotliEncoderMaxCompressedSize(text.size()) + 16;
  std::string out(size, '\0');
  EXPECT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                                    reinterpret_cast<const uint8_t*>(text.data()), &size,
                                    reinterpret_cast<uint8_t*>(out.data())));
  out.resize(size);
  return out;
}

class EmbeddedTableTest : public ::testing::Test {
 protected:
  std::string index_ = brotli("<main page>");
  std::string splash_ = brotli("<splash>");
  std::string server_ = brotli("<server log>");
  std::string docs_ = brotli("<docs>");
  // Members initialize in declaration order, so the compressed strings and files_ exist before
  // table_ is built from them.
  std::vector<embedded_file> files_ = {
      {"/index.html", index_},     {"/splash.html", splash_},  {"/servers/server.html", server_},
      {"/docs/index.html", docs_}, {"/assets/app.js", index_},
  };
  embedded_table table_{files_};
};

TEST_F(EmbeddedTableTest, FindsThePathThenHtmlThenFolderIndexThenTheMainPage) {
  struct Case {
    std::string path;
    std::string want_key;
  };
  // The lookup order is the exact key, then the key with ".html" added, then the folder's
  // "/index.html", with a leading slash added when missing. Anything else, including a case
  // mismatch, falls back to "/index.html".
  const Case cases[] = {
      {"", "/index.html"},
      {"/", "/index.html"},
      {"/index.html", "/index.html"},
      {"/splash.html", "/splash.html"},
      {"/splash", "/splash.html"},
      {"splash", "/splash.html"},
      {"/servers/server", "/servers/server.html"},
      {"/docs", "/docs/index.html"},
      {"/docs/", "/docs/index.html"},
      {"/theme", "/index.html"},  // a view's path reloads the main page
      {"/assets/app.js", "/assets/app.js"},
      {"/Splash.html", "/index.html"},  // keys are case-sensitive
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto* file = table_.find(c.path);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->key, c.want_key);
  }
}

TEST_F(EmbeddedTableTest, NothingFoundWithoutAMainPage) {
  std::vector<embedded_file> no_index = {{"/splash.html", splash_}};
  embedded_table table(no_index);
  // Without "/index.html" there is no fallback, so unmatched paths give null while exact and
  // ".html" matches still work. An empty table finds nothing.
  EXPECT_EQ(table.find("/theme"), nullptr);
  EXPECT_EQ(table.find(""), nullptr);
  EXPECT_NE(table.find("/splash"), nullptr);
  EXPECT_EQ(embedded_table({}).find("/index.html"), nullptr);
}

TEST_F(EmbeddedTableTest, DecompressesTheOriginalBytes) {
  auto page = decompress(*table_.find("/servers/server.html"));
  ASSERT_TRUE(page.ok()) << page.error();
  EXPECT_EQ(*page, "<server log>");

  // 300,000 bytes, mostly 'x' with a varying letter every 7th byte, check that the output can be
  // far larger than the compressed input.
  std::string big(300000, 'x');
  for (size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>('a' + i % 26);
  std::string packed = brotli(big);
  auto back = decompress({"/big.js", packed});
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(*back, big);
}

TEST_F(EmbeddedTableTest, CorruptDataIsAnErrorNamingTheFile) {
  // Half the stream is an incomplete brotli stream. The error text names the file's key.
  std::string broken = index_.substr(0, index_.size() / 2);
  auto page = decompress({"/index.html", broken});
  ASSERT_FALSE(page.ok());
  EXPECT_NE(page.error().find("/index.html"), std::string::npos);
}

}  // namespace
}  // namespace korrin::shell
