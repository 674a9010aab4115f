// korrin_keeper: starts one child and keeps its whole tree. As a child subreaper it becomes the
// parent of every process of the tree whose own parent ends (a daemon's double fork, a `setsid`
// child of a process that exits), so that the tree is always the keeper's descendants. When the
// program that started it ends, by whatever means, or when the program asks, the keeper ends that
// tree and then itself.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frozen_tree.h"
#include "keeper_protocol.h"
#include "spawn_attributes_posix.h"

extern char** environ;

namespace {

using common::keeper::Report;
using common::keeper::ReportKind;

void report(ReportKind kind, int value) {
  const Report message{kind, value};
  ssize_t n = -1;
  do {
    n = ::write(common::keeper::kReportFd, &message, sizeof message);
  } while (n < 0 && errno == EINTR);
}

// The wait status that waitpid() would give for what waitid() found.
int wait_status_of(const siginfo_t& info) {
  if (info.si_code == CLD_EXITED) return (info.si_status & 0xff) << 8;
  return info.si_status | (info.si_code == CLD_DUMPED ? 0x80 : 0);
}

// The keeper's children, also those that have ended and are not reaped yet; nothing when they
// cannot be read.
std::optional<std::vector<pid_t>> children() {
  static const std::string path = "/proc/self/task/" + std::to_string(::getpid()) + "/children";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(fd);
  std::vector<pid_t> found;
  const char* at = text.data();
  const char* const end = at + text.size();
  while (at < end) {
    pid_t pid = 0;
    const auto [next, failed] = std::from_chars(at, end, pid);
    if (failed == std::errc{}) found.push_back(pid);
    at = next + 1;
  }
  return found;
}

struct Keeper {
  pid_t child = -1;
  bool own_group = false;  // the child leads a group of its own, whose id is the child's
  bool child_reported = false;
  bool child_reaped = false;

  void report_end(int status) {
    if (child_reported) return;
    child_reported = true;
    report(ReportKind::exited, status);
    ::close(common::keeper::kReportFd);
  }

  // Reaps what has ended; true when no process of the tree is left. The child is reaped last, so
  // that until then its id, and its group's, name them alone; its end is reported at once.
  bool reap_ended() {
    for (;;) {
      const auto found = children();
      if (!found) return reap_any();
      if (found->empty()) return true;
      bool reaped = false;
      bool running = false;
      for (const pid_t pid : *found) {
        if (pid == child) continue;
        int status = 0;
        const pid_t got = ::waitpid(pid, &status, WNOHANG);
        reaped = reaped || got == pid;
        running = running || got == 0;
      }
      if (!child_reaped) {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == child) {
          report_end(wait_status_of(info));
          if (!running && !reaped) {
            int status = 0;
            child_reaped = ::waitpid(child, &status, 0) == child;
            reaped = child_reaped;
          }
        } else {
          running = true;
        }
      }
      // A process whose parent was reaped here has passed to the keeper since the list was read.
      if (!reaped) return false;
    }
  }

  // Without the list of children: reaps whatever has ended, the child too.
  bool reap_any() {
    for (;;) {
      int status = 0;
      const pid_t pid = ::waitpid(-1, &status, WNOHANG);
      if (pid > 0) {
        if (pid == child) {
          child_reaped = true;
          report_end(status);
        }
        continue;
      }
      if (pid == 0) return false;
      if (errno == EINTR) continue;
      return errno == ECHILD;
    }
  }

  // Kills the tree from the top, round after round until none of it is left: every process of
  // the tree whose parent ends passes to the keeper, so that its children are, in turn, the whole
  // top of what is left, and its having none means the tree is gone. A process that starts its
  // successor and ends at once, seldom where a walk of the processes last saw it, is caught so.
  void end_tree(int signals) {
    for (;;) {
      // The child's group is killed whole at once; its id names it alone while its leader, the
      // child, is not reaped.
      if (own_group && !child_reaped) ::kill(-child, SIGKILL);
      // The keeper's children keep their ids until the keeper reaps them.
      if (const auto found = children()) {
        for (const pid_t pid : *found) ::kill(pid, SIGKILL);
      } else {
        common::FrozenTree(::getpid(), -1).kill();
      }
      if (reap_ended()) return;
      // Woken as a killed process ends, its children having passed to the keeper, or soon.
      pollfd watched{signals, POLLIN, 0};
      if (::poll(&watched, 1, 100) > 0) (void)end_asked(signals);
    }
  }

  // Takes in the signals that have come; true when the program asked for the tree's end.
  static bool end_asked(int signals) {
    bool asked = false;
    signalfd_siginfo info;
    while (::read(signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
      asked = asked || (static_cast<int>(info.ssi_signo) == common::keeper::kEndTreeSignal &&
                        static_cast<pid_t>(info.ssi_pid) == ::getppid());
    }
    return asked;
  }
};

int start_child(char** argv, bool own_group, pid_t& child) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);
  common::SpawnAttributes attributes(own_group);
  const int rc = ::posix_spawn(&child, argv[0], &files, &attributes.attr, argv, environ);
  posix_spawn_file_actions_destroy(&files);
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 127;
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  // Only the program's end ends the keeper: signals sent to the program's group pass it by.
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) ::signal(signal, SIG_IGN);
  sigset_t watched_signals;
  sigemptyset(&watched_signals);
  sigaddset(&watched_signals, SIGCHLD);
  sigaddset(&watched_signals, common::keeper::kEndTreeSignal);
  ::sigprocmask(SIG_BLOCK, &watched_signals, nullptr);
  const int signals = ::signalfd(-1, &watched_signals, SFD_CLOEXEC | SFD_NONBLOCK);
  if (signals < 0) {
    report(ReportKind::not_started, errno);
    return 127;
  }

  Keeper keeper;
  keeper.own_group = std::string_view(argv[1]) == common::keeper::kOwnGroup;
  if (const int failed = start_child(argv + 2, keeper.own_group, keeper.child); failed != 0) {
    report(ReportKind::not_started, failed);
    return 127;
  }
  report(ReportKind::started, keeper.child);
  // The child's output ends when the child's tree lets go of it, never held open by the keeper.
  if (const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC); nothing >= 0) {
    for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(nothing, stream);
    ::close(nothing);
  }

  for (;;) {
    pollfd watched[2] = {{common::keeper::kLifeFd, POLLIN, 0}, {signals, POLLIN, 0}};
    if (::poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // The program never writes: any event on its pipe is its end.
    if (watched[0].revents != 0) break;
    if ((watched[1].revents & POLLIN) != 0 && Keeper::end_asked(signals)) break;
    if (keeper.reap_ended()) return 0;
  }
  keeper.end_tree(signals);
  return 0;
}
