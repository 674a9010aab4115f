/*
 * Starts real programs through common::Process::start and checks what the child receives: its
 * arguments, working folder, open descriptors and exit status. Each test reads the child's pipes
 * to their end with read_all before it calls wait, so the child is never left blocked on a full
 * pipe while the test waits for it. A failed start is reported as the system's message followed by
 * the code.
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "process.h"
#include "support/read_all.h"

namespace {

using test_support::read_all;

// EXPECT_TRUE is used rather than ASSERT_TRUE, because a fatal assertion cannot be used in a
// function that returns a value.
common::Process start(common::LaunchOptions options) {
  auto child = common::Process::start(options);
  EXPECT_TRUE(child.ok()) << (child.ok() ? "" : child.error());
  return std::move(child).value();
}

}  // namespace

// printf repeats its format once for each argument, so every argument comes back bracketed. The
// empty one gives [], and $HOME, * and ; come through literally.
TEST(Process, PassesEveryArgumentWholeWithoutAShell) {
  auto child = start({.program = "printf",
                      .args = {"[%s]", "a b", "", "$HOME", "*", "x;y"},
                      .stdout_mode = common::Stdio::pipe});
  EXPECT_EQ(read_all(child.stdout_pipe()), "[a b][][$HOME][*][x;y]");
  EXPECT_EQ(*child.wait(), 0);
}

// The last check shows that try_wait still answers 3 after wait has collected the exit.
TEST(Process, PipesStandardErrorApartAndReportsTheExitStatus) {
  auto child = start({.program = "sh",
                      .args = {"-c", "echo out; echo err >&2; exit 3"},
                      .stdout_mode = common::Stdio::pipe,
                      .stderr_mode = common::Stdio::pipe});
  EXPECT_EQ(read_all(child.stdout_pipe()), "out\n");
  EXPECT_EQ(read_all(child.stderr_pipe()), "err\n");
  EXPECT_EQ(*child.wait(), 3);
  EXPECT_EQ(child.try_wait(), 3);
}

// Compares against the canonical path, so a temporary folder reached through a link still matches
// what pwd prints.
TEST(Process, RunsInTheGivenWorkingFolder) {
  auto dir = std::filesystem::temp_directory_path();
  auto child = start({.program = "pwd", .working_dir = dir.string(), .stdout_mode = common::Stdio::pipe});
  EXPECT_EQ(read_all(child.stdout_pipe()), std::filesystem::canonical(dir).string() + "\n");
  (void)child.wait();
}

// A bare name looked up on PATH and an absolute path that does not exist both fail at start, with
// errno 2's text.
TEST(Process, AMissingProgramIsAnOsError) {
  auto child = common::Process::start({.program = "no-such-program-korrin"});
  ASSERT_FALSE(child.ok());
  EXPECT_EQ(child.error(), "No such file or directory (os error 2)");
  auto absent = common::Process::start({.program = "/nonexistent/tool"});
  ASSERT_FALSE(absent.ok());
  EXPECT_EQ(absent.error(), "No such file or directory (os error 2)");
}

// A child ended by signal 9 reports 128 + 9 = 137. A second kill on the child that wait has
// already collected fails.
TEST(Process, KillEndsTheChildAndTryWaitSeesIt) {
  auto child = start({.program = "sleep", .args = {"30"}});
  EXPECT_FALSE(child.try_wait().has_value());
  ASSERT_TRUE(child.kill().ok());
  EXPECT_EQ(*child.wait(), 128 + 9);
  EXPECT_FALSE(child.kill().ok());
}

// dup gives a descriptor without close-on-exec, so only Process::start can keep it out of the
// child.
TEST(Process, ChildSeesNoDescriptorBeyondTheStandardThree) {
  int leaked = ::dup(STDOUT_FILENO);  // opened without O_CLOEXEC
  auto child = start({.program = "sh",
                      .args = {"-c", "ls /proc/self/fd"},
                      .stdout_mode = common::Stdio::pipe});
  std::string listing = read_all(child.stdout_pipe());
  (void)child.wait();
  ::close(leaked);
  // 0, 1, 2 and the descriptor ls opens to read the folder.
  EXPECT_EQ(listing, "0\n1\n2\n3\n");
}

// The first PATH holds the folder only through empty entries and '.', so find_program must refuse
// the tool. Once the folder is appended by its full path, the tool must be found.
TEST(FindProgram, SearchesPathButNeverTheCurrentFolder) {
  auto dir = std::filesystem::temp_directory_path() / ("korrin-find-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto tool = dir / "korrin-fake-tool";
  std::ofstream(tool) << "#!/bin/sh\n";
  std::filesystem::permissions(tool, std::filesystem::perms::owner_all);

  auto old_cwd = std::filesystem::current_path();
  std::string old_path = std::getenv("PATH");
  std::filesystem::current_path(dir);
  ::setenv("PATH", ("::.:" + old_path).c_str(), 1);
  EXPECT_FALSE(common::find_program("korrin-fake-tool").ok());
  ::setenv("PATH", (old_path + ":" + dir.string()).c_str(), 1);
  auto found = common::find_program("korrin-fake-tool");
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(*found, tool.string());

  ::setenv("PATH", old_path.c_str(), 1);
  std::filesystem::current_path(old_cwd);
  std::filesystem::remove_all(dir);
}
