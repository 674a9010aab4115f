// korrin_keeper: starts one child and keeps its whole tree. As a child subreaper it becomes the
// parent of every process of the tree whose own parent ends (a daemon's double fork, a `setsid`
// child of a process that exits), so that the tree is always the keeper's descendants. When the
// program that started it ends, by whatever means, the keeper ends that tree and then itself;
// while the program runs, it ends the tree by ending the keeper's.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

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

struct Keeper {
  pid_t child = -1;
  bool child_reported = false;

  void reaped(pid_t pid, int status) {
    if (pid != child || child_reported) return;
    child_reported = true;
    report(ReportKind::exited, status);
    ::close(common::keeper::kReportFd);
  }

  // Reaps what has ended; true when no process of the tree is left.
  bool reap_ended() {
    for (;;) {
      int status = 0;
      const pid_t pid = ::waitpid(-1, &status, WNOHANG);
      if (pid > 0) {
        reaped(pid, status);
        continue;
      }
      if (pid == 0) return false;
      if (errno == EINTR) continue;
      return errno == ECHILD;
    }
  }

  // Stops every process of the tree before killing any, so that none passes out of sight.
  void end_tree() {
    common::FrozenTree tree(::getpid(), -1);
    tree.kill();
    for (;;) {
      int status = 0;
      const pid_t pid = ::waitpid(-1, &status, 0);
      if (pid > 0) {
        reaped(pid, status);
      } else if (errno != EINTR) {
        return;
      }
    }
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
  sigset_t child_ended;
  sigemptyset(&child_ended);
  sigaddset(&child_ended, SIGCHLD);
  ::sigprocmask(SIG_BLOCK, &child_ended, nullptr);
  const int child_signals = ::signalfd(-1, &child_ended, SFD_CLOEXEC | SFD_NONBLOCK);

  Keeper keeper;
  const bool own_group = std::string_view(argv[1]) == common::keeper::kOwnGroup;
  if (const int failed = start_child(argv + 2, own_group, keeper.child); failed != 0) {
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
    pollfd watched[2] = {{common::keeper::kLifeFd, POLLIN, 0}, {child_signals, POLLIN, 0}};
    if (::poll(watched, child_signals >= 0 ? 2 : 1, child_signals >= 0 ? -1 : 100) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // The program never writes: any event on its pipe is its end.
    if (watched[0].revents != 0) break;
    if (child_signals >= 0 && (watched[1].revents & POLLIN) != 0) {
      signalfd_siginfo info;
      while (::read(child_signals, &info, sizeof info) > 0) {
      }
    }
    if (keeper.reap_ended()) return 0;
  }
  keeper.end_tree();
  return 0;
}
