/*
 * Checks the creator runs. derive_theme_name and without_extended_prefix are checked through
 * tables. run is checked with a shell script that logs its working folder and arguments, prints
 * one line on each stream and exits with 3. api::create_theme is checked for its events on success
 * and on a path that cannot be expanded. Each run test compares the script's log with run_log's
 * text and the window's events with lines built by status.
 */
#include "commands/creator/theme_run.h"

#include <gtest/gtest.h>

#include "commands/bodies.h"
#include "commands/creator/ensure_sdk.h"
#include "commands/creator/theme_name.h"
#include "creator_support.h"
#include "fake_window.h"

namespace korrin::creator {
namespace {

using korrin::testing::FakeWindow;
using korrin::testing::SentEvent;
using Events = std::vector<SentEvent>;

TEST(DeriveThemeName, PutsTheNameInPlaceOfTheFirstSegment) {
  struct Case {
    std::string entry, name, want;
  };
  // The part before the first hyphen is replaced, even when it is empty, and the rest is kept. An
  // entry without a hyphen is returned unchanged, and only the first of two hyphens splits.
  const Case cases[] = {
      {"base-neptune", "sample", "sample-neptune"},
      {"base-neptune-dark", "sample", "sample-neptune-dark"},
      {"neptune", "sample", "neptune"},
      {"-dark", "sample", "sample-dark"},
      {"base-", "sample", "sample-"},
      {"base-neptune", "", "-neptune"},
      {"a--b", "x", "x--b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry + " / " + c.name);
    EXPECT_EQ(derive_theme_name(c.entry, c.name), c.want);
  }
}

TEST(WithoutExtendedPrefix, RemovesOnlyTheThreeCharacters) {
  // The three characters are two backslashes and a question mark; one backslash before the drive
  // stays.
  EXPECT_EQ(without_extended_prefix("\\\\?\\C:\\Users\\app"), "\\C:\\Users\\app");
  // Every occurrence is removed, not just a leading one.
  EXPECT_EQ(without_extended_prefix("a\\\\?b\\\\?c"), "abc");
  EXPECT_EQ(without_extended_prefix("/home/dev/app"), "/home/dev/app");
}

// A stand-in for Sencha Cmd that logs its working folder and arguments and prints a line on each
// of its streams.
class FakeSencha {
 public:
  // The script appends one record per run to the log. It runs the extra lines, then echoes its
  // fifth argument to standard output: for "generate theme --extend base-neptune sample-neptune"
  // it prints "made sample-neptune", and for a project run it prints "made -classic".
  explicit FakeSencha(const test_support::temp_folder& temp, const std::string& extra = "")
      : path_(temp / "bin/sencha"), log_(temp / "sencha.log") {
    test_support::write_file(path_,
                             "#!/bin/sh\n"
                             "{ echo \"cwd=$PWD\"; for a in \"$@\"; do echo \"arg=$a\"; "
                             "done; echo --; } >> '" +
                                 log_ + "'\n" + extra +
                                 "echo \"made $5\"\necho \"warned\" >&2\nexit 3\n");
    // Owner read, write and execute bits make the script runnable.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
  }
  const std::string& path() const { return path_; }
  std::string log() const { return test_support::read_file(log_); }

 private:
  std::string path_, log_;
};

SentEvent status(std::string message) {
  return {"creator-status", false, false, message};
}

// Builds the same record the script appends, so whole logs can be compared as text.
std::string run_log(const std::string& cwd, const std::vector<std::string>& args) {
  std::string log = "cwd=" + cwd + "\n";
  for (const auto& arg : args) log += "arg=" + arg + "\n";
  return log + "--\n";
}

TEST(ThemeMode, RunsSenchaOncePerEntryInTheProjectFolder) {
  test_support::temp_folder temp;
  std::filesystem::create_directories(temp / "work/proj");
  FakeSencha sencha(temp);
  // The path setting is expanded from this variable, and the project is a folder inside it.
  test_support::scoped_env root("CREATOR_TEST_ROOT", temp / "work");
  FakeWindow window;
  ThemeArgs args{.path = "$CREATOR_TEST_ROOT",
                 .name = "sample",
                 .project = "proj",
                 .extends = {"base-neptune", "theme-triton"},
                 .create = false};
  // The script's exit status 3 does not make the run fail.
  EXPECT_EQ(run(args, window, {.sencha = sencha.path(), .pause = {}}), RunEnd::success);
  EXPECT_EQ(sencha.log(), run_log(temp / "work/proj", {"generate", "theme", "--extend",
                                                       "base-neptune", "sample-neptune"}) +
                              run_log(temp / "work/proj", {"generate", "theme", "--extend",
                                                           "theme-triton", "sample-triton"}));
  // Standard output, then standard error, of each run in turn; the failing exit is not examined.
  EXPECT_EQ(window.events(), (Events{status("made sample-neptune\n"), status("warned\n"),
                                     status("made sample-triton\n"), status("warned\n")}));
}

TEST(ThemeMode, AStartFailureEndsTheLoop) {
  test_support::temp_folder temp;
  std::filesystem::create_directories(temp / "proj");
  // The first run takes away its own permission to run again.
  FakeSencha sencha(temp, "chmod a-x \"$0\"\n");
  FakeWindow window;
  ThemeArgs args{.path = temp.path().string(),
                 .name = "s",
                 .project = "proj",
                 .extends = {"a-one", "a-two", "a-three"}};
  EXPECT_EQ(run(args, window, {.sencha = sencha.path(), .pause = {}}), RunEnd::stopped);
  EXPECT_EQ(sencha.log(),
            run_log(temp / "proj", {"generate", "theme", "--extend", "a-one", "s-one"}));
  EXPECT_EQ(window.events(),
            (Events{status("made s-one\n"),
                    status("warned\n"),
                    {"creator-error", false, false, "Error: Permission denied (os error 13)\n"}}));
}

TEST(ThemeMode, AMissingProjectFolderOrSenchaIsAStartFailure) {
  test_support::temp_folder temp;
  FakeSencha sencha(temp);
  for (const auto& [program, project] :
       {std::pair{sencha.path(), std::string("missing")}, {temp / "bin/none", std::string("")}}) {
    SCOPED_TRACE(program + " in " + project);
    FakeWindow window;
    ThemeArgs args{
        .path = temp.path().string(), .name = "s", .project = project, .extends = {"a-b"}};
    EXPECT_EQ(run(args, window, {.sencha = program, .pause = {}}), RunEnd::stopped);
    EXPECT_EQ(window.events(), (Events{{"creator-error", false, false,
                                        "Error: No such file or directory (os error 2)\n"}}));
  }
}

TEST(ProjectMode, PassesTheSdkAndTheApplicationFolder) {
  test_support::temp_folder temp;
  FakeSencha sencha(temp);
  // Both SDK entries present: no download and no SDK event.
  SdkPaths sdk = sdk_paths(temp / "korrin");
  std::filesystem::create_directories(sdk.folder);
  test_support::write_file(sdk.archive, "cached");
  test_support::scoped_env root("CREATOR_TEST_ROOT", temp / "apps");
  FakeWindow window;
  // The expanded root is used untrimmed.
  ThemeArgs args{.path = "${CREATOR_TEST_ROOT} ", .name = "My App", .create = true};
  EXPECT_EQ(
      run(args, window, {.sencha = sencha.path(), .pause = {}, .creator_folder = temp / "korrin"}),
      RunEnd::success);
  // A project run works in the test process's folder and passes the SDK folder, the name and
  // root/name; the space after the root is kept.
  EXPECT_EQ(sencha.log(), run_log(std::filesystem::current_path(),
                                  {"-sdk", sdk.folder, "generate", "app", "-classic", "My App",
                                   temp / "apps /My App"}));
  EXPECT_EQ(window.events(), (Events{status("made -classic\n"), status("warned\n")}));
}

TEST(CreatorRun, PathThatCannotBeExpandedIsReported) {
  test_support::scoped_env unset("CREATOR_TEST_UNSET", std::nullopt);
  // Both modes must fail at the expansion step, before any run, with one error.
  for (bool create : {false, true}) {
    FakeWindow window;
    ThemeArgs args{
        .path = "$CREATOR_TEST_UNSET/x", .name = "n", .extends = {"a-b"}, .create = create};
    api::create_theme(window, args);
    Events events = window.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "creator-error");
    // rfind with position 0 tests that the message starts with the text.
    EXPECT_EQ(events[0].message.rfind("Error: error looking key 'CREATOR_TEST_UNSET' up", 0), 0u)
        << events[0].message;
  }
}

TEST(CreateTheme, EndsASuccessfulRunWithDone) {
  FakeWindow window;
  // With no entries nothing is started, so the missing folder /p is never looked at and the only
  // event is the final one.
  api::create_theme(window, ThemeArgs{.path = "/", .name = "n", .project = "p", .extends = {}});
  EXPECT_EQ(window.events(), (Events{{"creator-done", false, false, "Done"}}));
}

}  // namespace
}  // namespace korrin::creator
