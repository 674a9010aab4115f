/*
 * Checks which addresses the shell will open. Fixed cases cover schemes and edge characters. Every
 * short address is compared against a std::regex built from kOpenableLinkPattern, so
 * is_openable_link and the pattern cannot drift apart. link_refusal's length limit is counted in
 * characters, not bytes.
 */
#include "shell/link_pattern.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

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
      {"https://x/", true},
      {"https://x\n", false},
      {"https://x\r/", false},
      {"https://_\t", true},
      {"https:///etc/passwd", false},
      {"mailto:", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"/usr/bin/xterm", false},
      {"ftp://example.com", false},
      {" https://example.com", false},       // no leading space
      {"evil\nhttps://example.com", false},  // only the start of the text counts
      {"https://\xC3\xA9t\xC3\xA9", false},  // \w is ASCII
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(is_openable_link(c.address), c.opens);
  }
}

// Every address of up to three characters after each scheme, from characters that matter to the
// pattern, is judged as the regular expression judges it.
TEST(LinkPatternTest, AgreesWithTheRegularExpression) {
  const std::regex pattern{std::string(kOpenableLinkPattern)};
  // The alphabet holds letters of both cases, a digit, underscore, punctuation, a space, line
  // breaks, NUL and both bytes of a two-byte UTF-8 character, so each byte also appears alone and
  // out of order.
  const std::string alphabet = {'a', 'Z', '5',  '_',  '.',  '/',    ':',
                                '@', ' ', '\n', '\r', '\0', '\xC3', '\xA9'};
  // Incomplete schemes such as "tel" and "https:/" test prefixes that almost match.
  for (const std::string scheme :
       {"", "tel:", "tel", "mailto:", "http://", "https://", "https:/"}) {
    std::vector<std::string> addresses = {scheme};
    // Each round appends every alphabet character to the addresses of the previous round, the
    // range [from, to). With 14 characters a scheme yields 1 + 14 + 196 + 2744 = 2955 addresses.
    for (std::size_t length = 0, from = 0; length < 3; ++length) {
      const std::size_t to = addresses.size();
      for (std::size_t i = from; i < to; ++i) {
        for (char c : alphabet) addresses.push_back(addresses[i] + c);
      }
      from = to;
    }
    for (const auto& address : addresses) {
      // PrintToString escapes NUL and line breaks, so a failing address stays readable.
      SCOPED_TRACE(testing::PrintToString(address));
      // ASSERT stops at the first disagreement instead of reporting thousands.
      ASSERT_EQ(is_openable_link(address),
                std::regex_search(address.begin(), address.end(), pattern));
    }
  }
}

// "tel:" plus 2044 digits is 2048 characters and passes; one more digit is refused. "tel:1" plus
// 2043 two-byte characters is 2048 characters but 4091 bytes, and it still passes.
TEST(LinkPatternTest, AddressesOver2048CharactersAreRefusedBeforeMatching) {
  const auto repeated = [](std::size_t times, const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
  };
  const std::string e_acute = "\xC3\xA9";
  const std::string too_long = "the shell does not open addresses longer than 2048 characters";
  EXPECT_EQ(link_refusal("tel:" + std::string(2044, '1')), std::nullopt);
  EXPECT_EQ(link_refusal("tel:" + std::string(2045, '1')), too_long);
  // Characters, not bytes.
  EXPECT_EQ(link_refusal("tel:1" + repeated(2043, e_acute)), std::nullopt);
  EXPECT_EQ(link_refusal("tel:1" + repeated(2044, e_acute)), too_long);
  EXPECT_FALSE(is_openable_link("tel:" + std::string(100000, '1')));
  // Refusals for other reasons name the address itself.
  EXPECT_EQ(link_refusal("file:///etc/passwd"), "the shell does not open file:///etc/passwd");
}

}  // namespace
}  // namespace korrin::shell
