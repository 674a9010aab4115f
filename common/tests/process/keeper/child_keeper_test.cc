// Children started under a keeper, as korrin starts every child. Every test of this program keeps
// its children; a program's end is tried in a forked copy of the test, which keeps its own.
#include "process/keeper/child_keeper.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "text/os_error.h"
#include "process/process.h"
#include "support/read_all.h"
#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;

class KeepChildren : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(common::keep_children(KORRIN_KEEPER).ok()); }
};
const auto* const kKeeping = ::testing::AddGlobalTestEnvironment(new KeepChildren);

common::Process start(const std::string& script, std::vector<std::string> args = {},
                      std::chrono::milliseconds grace = {}) {
  args.insert(args.begin(), {"-c", script, "sh"});
  auto child = common::Process::start({.program = "sh",
                                       .args = args,
                                       .stdout_mode = common::Stdio::pipe,
                                       .own_group = true,
                                       .grace = grace});
  EXPECT_TRUE(child.ok()) << (child.ok() ? "" : child.error());
  return std::move(child).value();
}

// The fields of /proc/<pid>/stat after the name; empty once the process is gone.
std::vector<std::string> stat_of(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  try {
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    // The process went between the open and the read.
    text.clear();
  }
  std::vector<std::string> fields;
  const auto name_end = text.rfind(") ");
  if (name_end == std::string::npos) return fields;
  std::string field;
  for (char c : text.substr(name_end + 2)) {
    if (c == ' ') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  return fields;
}

int parent_of(int pid) {
  const auto fields = stat_of(pid);
  return fields.size() > 1 ? std::stoi(fields[1]) : 0;
}

// Gone, or ended and waiting only to be reaped.
bool has_ended(int pid) {
  const auto fields = stat_of(pid);
  return fields.empty() || fields[0] == "Z";
}

// Waits for the condition; a loaded machine may take long, a passing test never waits it all.
template <typename Condition>
bool eventually(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// The numbers of the child's first line of output.
std::vector<int> first_line_numbers(common::Process& child) {
  std::string line;
  char c = 0;
  while (line.size() < 256) {
    auto n = child.stdout_pipe().read(&c, 1);
    if (!n || *n == 0 || c == '\n') break;
    line += c;
  }
  std::vector<int> numbers;
  int number = 0;
  int used = 0;
  for (const char* at = line.c_str(); std::sscanf(at, "%d%n", &number, &used) == 1; at += used) {
    numbers.push_back(number);
  }
  return numbers;
}

// Sets `pid` and `parent` to the shell's ids as this program sees them: a kept child has ids of
// its own namespace in $$ and $PPID.
constexpr const char* kOwnIds = "read -r pid name state parent rest </proc/self/stat; ";

// A server that starts a daemon, which leaves its session and whose parent exits at once, then
// stays, or ends itself too: prints the daemon's id and its own parent's.
const std::string kDaemonising =
    std::string("daemon=$(sh -c 'setsid sh -c \"read -r p r </proc/self/stat; echo \\$p; "
                "exec sleep 600 >/dev/null 2>&1\" &'); ") +
    kOwnIds + "echo \"$daemon $parent\"; [ \"$1\" = stays ] && exec sleep 600; exit 0";

}  // namespace

TEST(KeptChild, ReportsItsOwnIdStatusAndSignal) {
  struct Case {
    const char* script;
    int status;
    std::optional<int> signal;
  };
  for (const Case& c : {Case{"echo $pid $parent; exit 3", 3, std::nullopt},
                        Case{"echo $pid $parent; kill -9 $$", 128 + SIGKILL, SIGKILL}}) {
    auto child = start(std::string(kOwnIds) + c.script);
    const auto ids = first_line_numbers(child);
    ASSERT_EQ(ids.size(), 2u) << c.script;
    EXPECT_EQ(ids[0], child.id()) << c.script;
    // Ending the tree of a child that has ended by itself, as closing its window does, keeps the
    // child's own status.
    ASSERT_TRUE(eventually([&] { return child.has_exited(); })) << c.script;
    EXPECT_TRUE(child.kill_tree().ok()) << c.script;
    EXPECT_EQ(*child.wait(), c.status) << c.script;
    EXPECT_TRUE(stat_of(ids[1]).empty()) << "the keeper is reaped: " << c.script;
    EXPECT_EQ(child.ending_signal(), c.signal) << c.script;
    EXPECT_EQ(child.try_wait(), c.status) << c.script;
    EXPECT_FALSE(child.kill_tree().ok()) << "reaped: " << c.script;
  }
}

TEST(KeptChild, AProgramThatCannotStartIsTheSystemsError) {
  test_support::temp_folder folder;
  const auto plain = folder.path() / "plain";
  std::ofstream(plain) << "not a program\n";
  auto child = common::Process::start({.program = plain.string()});
  ASSERT_FALSE(child.ok());
  EXPECT_EQ(child.error(), common::os_error_text(EACCES));
}

// A daemon whose parent has ended passes to the keeper, and so stays part of the tree, whether
// the server still runs or has ended itself.
TEST(KeptChild, TheTreeHoldsADaemonThatLeftItsSessionAndParent) {
  for (const std::string server_is : {"stays", "ends"}) {
    auto child = start(kDaemonising, {server_is});
    const auto daemon = first_line_numbers(child);
    ASSERT_EQ(daemon.size(), 2u) << server_is;
    const int keeper = daemon[1];
    ASSERT_NE(keeper, ::getpid()) << server_is;
    ASSERT_TRUE(eventually([&] { return parent_of(daemon[0]) == keeper; })) << server_is;
    EXPECT_TRUE(eventually([&] { return stat_of(daemon[0]).at(3) == std::to_string(daemon[0]); }))
        << "its own session";
    if (server_is == "ends") {
      ASSERT_TRUE(eventually([&] { return child.has_exited(); }));
    } else {
      EXPECT_FALSE(child.has_exited());
    }

    ASSERT_TRUE(child.kill_tree().ok()) << server_is;
    EXPECT_TRUE(eventually([&] { return has_ended(daemon[0]); })) << server_is;
    EXPECT_EQ(*child.wait(), server_is == "ends" ? 0 : 128 + SIGKILL);
    EXPECT_TRUE(stat_of(keeper).empty()) << "the keeper is reaped: " << server_is;
  }
}

// A tree that moves on faster than a walk of the processes sees it, in the child's group or
// leaving it, is still ended whole. A walk alone catches it now and then, so it is tried again.
TEST(KeptChild, ATreeThatMovesOnFasterThanAWalkIsEnded) {
  for (int trial = 0; trial < 6; ++trial) {
    const std::vector<std::string> args =
        trial % 2 == 0 ? std::vector<std::string>{"30"} : std::vector<std::string>{"30", "setsid"};
    const std::string way = args.back();
    auto started = common::Process::start(
        {.program = WANDERER, .args = args, .stdout_mode = common::Stdio::pipe, .own_group = true});
    ASSERT_TRUE(started.ok()) << way;
    auto& child = *started;
    char moving[7];
    ASSERT_EQ(*child.stdout_pipe().read(moving, sizeof moving), sizeof moving) << way;
    ASSERT_TRUE(child.kill_tree().ok()) << way;
    EXPECT_TRUE(child.wait().ok()) << way;
    // Every process of the tree holds the output: its end is the end of the whole tree.
    EXPECT_EQ(test_support::read_all(child.stdout_pipe()), "") << way;
  }
}

// The program that kept the children ends, cleanly or killed: every kept tree goes with it, also
// one whose keeper has been stopped, or one whose child has the keeper's life pipe opened for
// writing (which it may not: it is refused; root may do anything). Tried as a user too, whose keepers need a user
// namespace of their own.
TEST(ProgramEnd, EndsEveryKeptTreeHoweverItComes) {
  for (const std::string how : {"clean", "killed", "stopped keeper", "life pipe", "as a user"}) {
    int ids[2];
    ASSERT_EQ(::pipe(ids), 0);
    const pid_t program = ::fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
      ::close(ids[0]);
      if ((how == "as a user" || how == "life pipe") && ::getuid() == 0 && ::setresuid(65534, 65534, 65534) != 0) {
        ::_exit(2);
      }
      // A change of user leaves a process undumpable: its /proc, where its namespace's users are
      // mapped, would be root's.
      ::prctl(PR_SET_DUMPABLE, 1);
      if (!common::keep_children(KORRIN_KEEPER).ok()) ::_exit(2);
      auto child = start(
          how == "life pipe"
              ? std::string(kOwnIds) +
                    "if (exec 7>/proc/$parent/fd/3) 2>/dev/null; then "
                    "exec 7>/proc/$parent/fd/3 >/dev/null; exec sleep 600; fi; " +
                    kDaemonising
              : kDaemonising,
          {"stays"});
      auto daemon = first_line_numbers(child);
      // Killed in the end, a stopped keeper takes its tree with it only as its namespace's init.
      if ((how == "stopped keeper" || how == "as a user") && daemon.size() == 2) {
        ::kill(daemon[1], SIGSTOP);
      }
      const int tree[2] = {child.id(), daemon.empty() ? 0 : daemon[0]};
      if (::write(ids[1], tree, sizeof tree) != sizeof tree) ::_exit(2);
      if (how == "killed") ::raise(SIGKILL);
      const bool all_gone = common::end_kept_children(60s);
      const bool gone_before_return = has_ended(tree[0]) && has_ended(tree[1]);
      const bool refused = !common::Process::start({.program = "true"}).ok();
      ::_exit((all_gone ? 0 : 1) | (gone_before_return ? 0 : 2) | (refused ? 0 : 4));
    }
    ::close(ids[1]);
    int tree[2] = {};
    ASSERT_EQ(::read(ids[0], tree, sizeof tree), static_cast<ssize_t>(sizeof tree)) << how;
    ::close(ids[0]);
    ASSERT_GT(tree[1], 0) << how;
    int status = 0;
    ASSERT_EQ(::waitpid(program, &status, 0), program);
    if (how != "killed") {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << how << ": status " << status;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    }
    for (int pid : tree) EXPECT_TRUE(eventually([&] { return has_ended(pid); })) << how << pid;
  }
}

// A keeper killed alone, as `pkill -9` of the program's name kills it, takes its whole tree with
// it; its own status is never passed off as the child's.
TEST(KeptChild, AKeeperKilledAloneEndsItsTreeAndLeavesTheChildsStatusUnknown) {
  auto child = start(kDaemonising, {"stays"});
  const auto daemon = first_line_numbers(child);
  ASSERT_EQ(daemon.size(), 2u);
  ASSERT_EQ(::kill(daemon[1], SIGKILL), 0);
  EXPECT_TRUE(eventually([&] { return has_ended(daemon[0]) && has_ended(child.id()); }));
  EXPECT_TRUE(eventually([&] { return child.has_exited(); }));
  EXPECT_FALSE(child.try_wait().has_value());
  EXPECT_FALSE(child.wait().ok());
}

// What a child does to its own group, session or keeper reaches neither the program nor the
// keeper's watch over its tree.
TEST(KeptChild, AChildReachesNeitherTheProgramNorItsKeeper) {
  struct Case {
    const char* script;
    int status;
  };
  for (const Case& c : {
           // A tool's `trap 'kill 0' EXIT`: its own group alone.
           Case{"kill -TERM 0; exit 1", 128 + SIGTERM},
           // Its keeper, as its namespace's init, takes no signal it has no handler for.
           Case{"kill -STOP 1; kill -KILL 1; kill -STOP $parent; exit 4", 4},
       }) {
    auto child = start(std::string(kOwnIds) + c.script);
    EXPECT_EQ(*child.wait(), c.status) << c.script;
  }
  auto daemon_keeper = start(kDaemonising, {"stays"});
  const auto daemon = first_line_numbers(daemon_keeper);
  ASSERT_EQ(daemon.size(), 2u);
  ASSERT_TRUE(daemon_keeper.kill_tree().ok());
  EXPECT_EQ(*daemon_keeper.wait(), 128 + SIGKILL);
  EXPECT_TRUE(has_ended(daemon[0]));
}

// Asked to end, a child given a grace is sent SIGTERM and tidies up before its tree is killed.
TEST(KeptChild, AChildGivenAGraceTidiesUpBeforeItsTreeIsKilled) {
  struct Case {
    std::chrono::milliseconds grace;
    const char* output;
  };
  for (const Case& c : {Case{0ms, "ready\n"}, Case{60s, "ready\ntidied\n"}}) {
    auto child = start("trap 'echo tidied; exit 0' TERM; echo ready; while :; do sleep 1; done",
                       {}, c.grace);
    char ready[6];
    ASSERT_EQ(*child.stdout_pipe().read(ready, sizeof ready), sizeof ready);
    ASSERT_TRUE(child.kill_tree().ok());
    EXPECT_EQ("ready\n" + test_support::read_all(child.stdout_pipe()), c.output);
    (void)child.wait();
  }
}
