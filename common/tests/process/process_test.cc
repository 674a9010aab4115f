/*
 * Tests for starting child processes through common::Process::start: arguments handed over without
 * a shell, separate output and error pipes, exit status, working folder, launch errors, killing a
 * process tree, and the program search in PATH. The local start helper unwraps the launch result,
 * and has_ended inspects /proc to tell whether a process is gone or only a zombie. wait() or
 * try_wait() reaps a child; once it is reaped, kill_tree() is expected to fail. The tests depend
 * on Linux /proc and on sh, printf, seq, sleep, setsid and ls being found in PATH.
 */
#include "process/process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/read_all.h"

namespace {

using test_support::read_all;

// Records a failed launch together with its error text, then moves the child out of the result so
// each test can use it directly.
common::Process start(common::LaunchOptions options) {
  auto child = common::Process::start(options);
  EXPECT_TRUE(child.ok()) << (child.ok() ? "" : child.error());
  return std::move(child).value();
}

}  // namespace

TEST(Process, PassesEveryArgumentWholeWithoutAShell) {
  auto child = start({.program = "printf",
                      .args = {"[%s]", "a b", "", "$HOME", "*", "x;y"},
                      .stdout_mode = common::Stdio::pipe});
  EXPECT_EQ(read_all(child.stdout_pipe()), "[a b][][$HOME][*][x;y]");
  EXPECT_EQ(*child.wait(), 0);
}

TEST(Process, PipesStandardErrorApartAndReportsTheExitStatus) {
  auto child = start({.program = "sh",
                      .args = {"-c", "echo out; echo err >&2; exit 3"},
                      .stdout_mode = common::Stdio::pipe,
                      .stderr_mode = common::Stdio::pipe});
  EXPECT_EQ(read_all(child.stdout_pipe()), "out\n");
  EXPECT_EQ(read_all(child.stderr_pipe()), "err\n");
  EXPECT_EQ(*child.wait(), 3);
  // A second query after wait() still reports the same status, so the exit code stays stored once
  // the child is reaped.
  EXPECT_EQ(child.try_wait(), 3);
}

TEST(Process, RunsInTheGivenWorkingFolder) {
  auto dir = std::filesystem::temp_directory_path();
  auto child =
      start({.program = "pwd", .working_dir = dir.string(), .stdout_mode = common::Stdio::pipe});
  EXPECT_EQ(read_all(child.stdout_pipe()), std::filesystem::canonical(dir).string() + "\n");
  (void)child.wait();
}

TEST(Process, AMissingProgramIsAnOsError) {
  auto child = common::Process::start({.program = "no-such-program-korrin"});
  ASSERT_FALSE(child.ok());
  EXPECT_EQ(child.error(), "No such file or directory (os error 2)");
  auto absent = common::Process::start({.program = "/nonexistent/tool"});
  ASSERT_FALSE(absent.ok());
  EXPECT_EQ(absent.error(), "No such file or directory (os error 2)");
}

// has_exited() leaves the child to be reaped; try_wait() then reaps it at once, without wait().
TEST(Process, KillEndsTheChildAndTryWaitSeesIt) {
  auto child = start({.program = "sleep", .args = {"30"}});
  // An empty result means the child is still running; try_wait() does not block.
  EXPECT_FALSE(child.try_wait().has_value());
  ASSERT_TRUE(child.kill_tree().ok());
  while (!child.has_exited()) std::this_thread::yield();
  // A child ended by SIGKILL (signal 9) reports the shell-style status 128 + 9, so 137.
  EXPECT_EQ(child.try_wait(), 128 + 9);
  EXPECT_EQ(child.ending_signal(), 9);
  // Once the child is reaped its id may belong to another process, so kill_tree() refuses.
  EXPECT_FALSE(child.kill_tree().ok());
}

// Whether the process is gone, or has ended and waits only to be reaped by its new parent.
bool has_ended(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  try {
    stat.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    return true;  // gone between the open and the read
  }
  // The state field follows the last ") ", because the command name inside the parentheses may
  // itself contain ") ". An empty read (the file is already gone) finds no match and counts as
  // ended, and "Z" marks a zombie.
  const auto state = stat.rfind(") ");
  return state == std::string::npos || stat.compare(state + 2, 1, "Z") == 0;
}

TEST(Process, KillTreeEndsTheChildAndWhatItStartedInItsGroup) {
  auto child = start({.program = "sh",
                      .args = {"-c", "sleep 300 & echo $!; exec sleep 300"},
                      .stdout_mode = common::Stdio::pipe,
                      .own_group = true});
  // With own_group the child leads a new process group, so its group id equals its pid.
  EXPECT_EQ(::getpgid(child.id()), child.id());
  char line[32] = {};
  auto n = child.stdout_pipe().read(line, sizeof line - 1);
  ASSERT_TRUE(n.ok() && *n > 0);
  // The shell's first output line is $!, the pid of its background sleep.
  const int grandchild = std::atoi(line);
  ASSERT_GT(grandchild, 0);
  EXPECT_EQ(::getpgid(grandchild), child.id());
  EXPECT_FALSE(child.has_exited());

  ASSERT_TRUE(child.kill_tree().ok());
  EXPECT_EQ(*child.wait(), 128 + 9);
  // Polls for up to 1000 × 10 ms, that is 10 s, before the check below gives up.
  for (int i = 0; i < 1000 && !has_ended(grandchild); ++i) ::usleep(10'000);
  EXPECT_TRUE(has_ended(grandchild));
  // Reaped: the group's id may now be anybody's.
  EXPECT_FALSE(child.kill_tree().ok());
}

// A child that leaves the group and the session, and starts one of its own there, is still
// ended with the tree.
TEST(Process, KillTreeEndsWhatLeftTheGroupAndTheSession) {
  auto child = start({.program = "sh",
                      .args = {"-c",
                               "setsid sh -c 'sleep 300 & echo $$ $!; exec sleep 301' &"
                               "exec sleep 302"},
                      .stdout_mode = common::Stdio::pipe,
                      .own_group = true});
  char line[64] = {};
  auto n = child.stdout_pipe().read(line, sizeof line - 1);
  ASSERT_TRUE(n.ok() && *n > 0);
  int left = 0, its_child = 0;
  // The line holds the setsid shell's pid and the pid of its background sleep.
  ASSERT_EQ(std::sscanf(line, "%d %d", &left, &its_child), 2) << line;
  // Being its own session leader puts this process outside the child's group, so a group signal
  // alone would miss it.
  EXPECT_EQ(::getsid(left), left);
  EXPECT_EQ(::getpgid(its_child), left);

  ASSERT_TRUE(child.kill_tree().ok());
  EXPECT_EQ(*child.wait(), 128 + 9);
  for (int pid : {left, its_child}) {
    for (int i = 0; i < 1000 && !has_ended(pid); ++i) ::usleep(10'000);
    EXPECT_TRUE(has_ended(pid)) << pid;
  }
}

TEST(Process, HasExitedLeavesTheChildToBeReapedAndItsGroupToBeEnded) {
  auto child = start({.program = "sh", .args = {"-c", "exit 4"}, .own_group = true});
  for (int i = 0; i < 1000 && !child.has_exited(); ++i) ::usleep(10'000);
  ASSERT_TRUE(child.has_exited());
  EXPECT_TRUE(has_ended(child.id()));
  // The /proc entry is still there, so has_exited() saw the end without reaping the child.
  EXPECT_TRUE(std::filesystem::exists("/proc/" + std::to_string(child.id()))) << "not reaped";
  // The child is not yet reaped, so its group id is still its own and kill_tree() succeeds.
  EXPECT_TRUE(child.kill_tree().ok());
  EXPECT_EQ(*child.wait(), 4);
}

TEST(Process, ChildSeesNoDescriptorBeyondTheStandardThree) {
  // dup() leaves close-on-exec unset, so this descriptor would pass to the child unless Process
  // closes it.
  int leaked = ::dup(STDOUT_FILENO);  // opened without O_CLOEXEC
  auto child = start(
      {.program = "sh", .args = {"-c", "ls /proc/self/fd"}, .stdout_mode = common::Stdio::pipe});
  std::string listing = read_all(child.stdout_pipe());
  (void)child.wait();
  ::close(leaked);
  // 0, 1, 2 and the descriptor ls opens to read the folder.
  EXPECT_EQ(listing, "0\n1\n2\n3\n");
}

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
