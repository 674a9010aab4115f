/*
 * Tests is_withheld_from_children, which judges a whole NAME=value entry. It also checks that a
 * started child's environment lacks the withheld variables while this process can still read them.
 */
#include "process/child_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "process/process.h"
#include "support/read_all.h"
#include "support/scoped_env.h"

namespace {

TEST(ChildEnvironment, WithholdsTheSdkDownloadSettingsByName) {
  struct Case {
    const char* entry;
    bool withheld;
  };
  // The cases fix the rule: the name must begin with the exact prefix, including its trailing
  // underscore, matched case-sensitively; text after the first "=" is never looked at.
  const Case cases[] = {
      {"KORRIN_SDK_FTP_PASSWORD=secret", true},
      {"KORRIN_SDK_FTP_HOST=ftp.example:21", true},
      {"KORRIN_SDK_FTP_USER=", true},
      {"KORRIN_SDK_FTP_ANYTHING_ELSE=x", true},
      {"KORRIN_SDK_FTP=x", false},
      {"KORRIN_SDK_FTPX_PASSWORD=x", false},
      {"XKORRIN_SDK_FTP_PASSWORD=x", false},
      {"korrin_sdk_ftp_password=x", false},  // another variable here; Windows folds the case
      {"NOTE=KORRIN_SDK_FTP_PASSWORD=x", false},
      {"PATH=/usr/bin", false},
      {"=C:=C:\\", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(common::is_withheld_from_children(c.entry), c.withheld);
  }
}

TEST(ChildEnvironment, AChildSeesEverythingButTheWithheldVariables) {
  test_support::scoped_env password("KORRIN_SDK_FTP_PASSWORD", "sdk-secret");
  test_support::scoped_env host("KORRIN_SDK_FTP_HOST", "127.0.0.1:2121");
  test_support::scoped_env kept("KORRIN_TEST_KEPT", "kept value");
  auto child = common::Process::start({.program = "env", .stdout_mode = common::Stdio::pipe});
  ASSERT_TRUE(child.ok()) << child.error();
  // A newline is prepended so that every variable, the first one included, can be searched for as
  // a newline followed by NAME=.
  const std::string environment = "\n" + test_support::read_all(child->stdout_pipe());
  (void)child->wait();
  EXPECT_NE(environment.find("\nKORRIN_TEST_KEPT=kept value\n"), std::string::npos);
  EXPECT_NE(environment.find("\nPATH="), std::string::npos);
  EXPECT_EQ(environment.find("KORRIN_SDK_FTP_"), std::string::npos);
  EXPECT_EQ(environment.find("sdk-secret"), std::string::npos);
  // The program itself still reads them.
  EXPECT_STREQ(std::getenv("KORRIN_SDK_FTP_PASSWORD"), "sdk-secret");
}

}  // namespace
