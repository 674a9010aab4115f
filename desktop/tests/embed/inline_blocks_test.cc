/*
 * Checks that inline_blocks returns only the bodies of inline elements of a given tag, and that
 * sha256_source gives a text's hash as a quoted policy source. The cases cover tag case, elements
 * with a src attribute, quoted '>' inside attributes, comments, tags whose names only begin with
 * the tag, and an element that is never closed.
 */
#include "inline_blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korrin::embed {
namespace {

TEST(InlineBlocksTest, FindsExactlyTheInlineElements) {
  struct Case {
    const char* html;
    const char* tag;
    std::vector<std::string> want;
  };
  // An element with src yields nothing even when its body is empty, while an empty inline element
  // yields one empty text. A "<script>" inside a string does not start a new element.
  const Case cases[] = {
      {"<script>a()</script>", "script", {"a()"}},
      {"<SCRIPT type=\"module\">\n  a();\n</Script >", "script", {"\n  a();\n"}},
      {"<script src=\"/x.js\"></script><script>b()</script>", "script", {"b()"}},
      {"<script type=module crossorigin src=/x.js></script>", "script", {}},
      // A quoted '>' or the word src inside a value does not end the tag or mark a file.
      {"<script data-x=\"a>src\">c()</script>", "script", {"c()"}},
      {"<script>let s = '<script>';</script>", "script", {"let s = '<script>';"}},
      {"<!-- <script>old()</script> --><script></script>", "script", {""}},
      {"<scripts>no</scripts><noscript>no</noscript>", "script", {}},
      {"<style>\n  a { b: c }\n</style><link rel=stylesheet>", "style", {"\n  a { b: c }\n"}},
      {"<script>unterminated", "script", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html);
    auto found = inline_blocks(c.html, c.tag);
    // The found bodies are copied into std::string so they can be compared as one vector.
    EXPECT_EQ(std::vector<std::string>(found.begin(), found.end()), c.want);
  }
}

TEST(InlineBlocksTest, HashesTheTextAsAPolicySource) {
  // The result is wrapped in single quotes and begins with "sha256-".
  EXPECT_EQ(sha256_source("alert('Hello, world.');"),
            "'sha256-qznLcsROx4GACP2dm0UCKCzCG+HiZ1guq6ZZDob/Tng='");
  EXPECT_EQ(sha256_source(""), "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
}

}  // namespace
}  // namespace korrin::embed
