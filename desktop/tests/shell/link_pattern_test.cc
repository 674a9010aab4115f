#include "shell/link_pattern.h"

#include <gtest/gtest.h>

#include <string>

namespace korrin::shell {
namespace {

TEST(LinkPatternTest, OnlyMailTelephoneAndWebAddressesOpen) {
  struct Case {
    std::string address;
    bool opens;
  };
  const Case cases[] = {
      {"https://example.com", true},
      {"http://localhost:8080/app", true},
      {"mailto:dev@example.com", true},
      {"tel:12345", true},
      {"HTTPS://example.com", false},  // the pattern is case-sensitive
      {"https://", false},
      {"https://x", false},  // a word character and at least one more
      {"https://xy", true},
      {"https:///etc/passwd", false},
      {"mailto:", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"/usr/bin/xterm", false},
      {"ftp://example.com", false},
      {" https://example.com", false},       // no leading space
      {"evil\nhttps://example.com", false},  // only the start of the text counts
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(is_openable_link(c.address), c.opens);
  }
}

}  // namespace
}  // namespace korrin::shell
