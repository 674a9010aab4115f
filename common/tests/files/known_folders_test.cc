/*
 * Tests the known-folder lookups on POSIX. Each case sets or unsets HOME, XDG_CONFIG_HOME,
 * XDG_DATA_HOME or TMPDIR through scoped_env, which restores the variable when it leaves scope.
 */
#include "files/known_folders.h"

#include <gtest/gtest.h>

#include "support/scoped_env.h"

namespace {

using test_support::scoped_env;

TEST(KnownFolders, TakeAbsoluteXdgValuesAndOtherwiseFallBackUnderTheProfile) {
  scoped_env home("HOME", "/home/u");
  {
    scoped_env config("XDG_CONFIG_HOME", "/cfg");
    scoped_env data("XDG_DATA_HOME", "/data");
    EXPECT_EQ(common::roaming_app_data_dir(), "/cfg");
    EXPECT_EQ(common::local_app_data_dir(), "/data");
  }
  // Unset, relative and empty XDG values are each ignored, and the defaults under HOME are used.
  for (auto value : {std::optional<std::string>(), std::optional<std::string>("relative/cfg"),
                     std::optional<std::string>("")}) {
    scoped_env config("XDG_CONFIG_HOME", value);
    scoped_env data("XDG_DATA_HOME", value);
    EXPECT_EQ(common::roaming_app_data_dir(), "/home/u/.config");
    EXPECT_EQ(common::local_app_data_dir(), "/home/u/.local/share");
  }
}

TEST(KnownFolders, ProfileFallsBackToThePasswordDatabase) {
  // The lambda limits the scoped HOME to the single call; the result is dereferenced for the
  // comparison.
  EXPECT_EQ(
      *[] {
        scoped_env home("HOME", "/home/u");
        return common::profile_dir();
      }(),
      "/home/u");
  // With HOME unset or relative, the password database decides, and the result may be absent.
  for (auto value : {std::optional<std::string>(), std::optional<std::string>("not/absolute")}) {
    scoped_env home("HOME", value);
    auto profile = common::profile_dir();
    // Whatever the account's entry says, never the relative value.
    if (profile) {
      EXPECT_EQ(profile->front(), '/');
    }
  }
}

TEST(KnownFolders, TempDirIsTmpdirElseTmp) {
  {
    scoped_env tmpdir("TMPDIR", "/var/x");
    EXPECT_EQ(common::temp_dir(), "/var/x");
  }
  // std::nullopt unsets TMPDIR for the rest of the test.
  scoped_env tmpdir("TMPDIR", std::nullopt);
  EXPECT_EQ(common::temp_dir(), "/tmp");
}

}  // namespace
