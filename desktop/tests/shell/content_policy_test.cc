/*
 * Checks that content_security_policy lists the given script and style hashes after 'self' in
 * their directives and never names any "unsafe" source. With no hashes, both directives hold only
 * 'self'.
 */
#include "shell/content_policy.h"

#include <gtest/gtest.h>

namespace korrin::shell {
namespace {

TEST(ContentPolicyTest, AdmitsInlineCodeOnlyByHash) {
  const std::string_view scripts[] = {"'sha256-a='", "'sha256-b='"};
  const std::string_view styles[] = {"'sha256-c='"};
  // The pair holds the script hashes first, then the style hashes.
  const auto policy = content_security_policy({scripts, styles});
  EXPECT_NE(policy.find("script-src 'self' 'sha256-a=' 'sha256-b=';"), std::string::npos);
  EXPECT_NE(policy.find("style-src 'self' 'sha256-c=';"), std::string::npos);
  EXPECT_EQ(policy.find("unsafe"), std::string::npos);
  EXPECT_NE(content_security_policy({}).find("script-src 'self'; style-src 'self';"),
            std::string::npos);
}

}  // namespace
}  // namespace korrin::shell
