/*
 * Checks that os_error_text puts the errno value in parentheses after the system's message.
 */
#include <cerrno>

#include <gtest/gtest.h>

#include "text/os_error.h"

TEST(OsErrorText, EndsWithTheCodeInParentheses) {
  EXPECT_EQ(common::os_error_text(ENOENT), "No such file or directory (os error 2)");
  EXPECT_EQ(common::os_error_text(EXDEV), "Invalid cross-device link (os error 18)");
}
