// korrin_keeper: starts one child and keeps its whole tree. Started as the first process of a pid
// namespace of its own, it is the tree's init: every process of the tree whose parent ends passes
// to it, none can signal it but through the handlers it has, and when it ends, however it ends, the
// kernel kills every process of the namespace. Where the system refuses a namespace it is a child
// subreaper instead, which sees the tree as its descendants and ends them itself. When the program
// that started it ends, by whatever means, or when the program asks, the keeper ends that tree and
// then itself: gently first when it was given a grace.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_descriptor.h"
#include "process/keeper/keeper_protocol.h"
#include "process/spawn_attributes_posix.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using common::keeper::Report;
using common::keeper::ReportKind;

void report(ReportKind kind, int value) {
  const Report message{kind, value};
  ssize_t n = -1;
  do {
    n = ::write(common::keeper::kReportFd, &message, sizeof message);
  } while (n < 0 && errno == EINTR);
}

std::string read_text(const std::string& path) {
  common::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  std::string text;
  if (!file.is_open()) return text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  return text;
}

// The child's id as the program sees it: /proc is the program's, so a pidfd's details there name
// the child in the program's namespace. The keeper's own id for it when they cannot be read.
int outside_id(pid_t child) {
  common::FileDescriptor handle(static_cast<int>(::syscall(SYS_pidfd_open, child, 0)));
  if (!handle.is_open()) return child;
  const std::string text = read_text("/proc/self/fdinfo/" + std::to_string(handle.get()));
  const auto at = text.find("\nPid:");
  if (at == std::string::npos) return child;
  const char* begin = text.data() + at + 5;
  while (*begin == '\t' || *begin == ' ') ++begin;
  int id = 0;
  const auto [end, failed] = std::from_chars(begin, text.data() + text.size(), id);
  return failed == std::errc{} && id > 0 ? id : child;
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
  if (::access(path.c_str(), R_OK) != 0) return std::nullopt;
  const std::string text = read_text(path);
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
  bool is_init = false;  // the first process of a pid namespace of its own
  int signals = -1;
  bool child_reported = false;
  bool child_reaped = false;

  void report_end(int status) {
    if (child_reported) return;
    child_reported = true;
    report(ReportKind::exited, status);
    ::close(common::keeper::kReportFd);
  }

  // Reaps what has ended; true when no process of the tree is left.
  bool reap_ended() { return is_init ? reap_any() : reap_from_the_top(); }

  // Reaps whatever has ended, the child too.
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

  // As a subreaper: the child is reaped last, so that until then its id, and its group's, name
  // them alone; its end is reported at once.
  bool reap_from_the_top() {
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

  // Waits for a signal to come, at most `limit` (forever when negative); takes it in. True when
  // the program asked for the tree's end.
  bool next_signals(int limit_ms) {
    pollfd watched{signals, POLLIN, 0};
    if (::poll(&watched, 1, limit_ms) <= 0) return false;
    bool asked = false;
    signalfd_siginfo info;
    while (::read(signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
      // As init, a signal from the program's namespace carries no sender.
      const pid_t program = is_init ? 0 : ::getppid();
      asked = asked || (static_cast<int>(info.ssi_signo) == common::keeper::kEndTreeSignal &&
                        static_cast<pid_t>(info.ssi_pid) == program);
    }
    return asked;
  }

  // Asks the child's group to end and waits for the child, at most `grace`.
  void end_gently(std::chrono::milliseconds grace) {
    if (grace.count() <= 0 || child_reported) return;
    ::kill(-child, SIGTERM);
    const auto deadline = Clock::now() + grace;
    while (!child_reported && !reap_ended()) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return;
      (void)next_signals(static_cast<int>(left));
    }
  }

  // Kills the tree and reaps it until none of it is left.
  void end_tree() {
    if (is_init) {
      // Every process of the namespace but the keeper; a process that passes to the keeper as its
      // parent is reaped is killed the next round, and none is left once there is nothing to wait.
      for (;;) {
        ::kill(-1, SIGKILL);
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, 0);
        if (pid == child) report_end(status);
        if (pid < 0 && errno != EINTR) return;
      }
    }
    // From the top, round after round: every process of the tree whose parent ends passes to the
    // keeper, so that its children are, in turn, the whole top of what is left.
    for (;;) {
      if (!child_reaped) ::kill(-child, SIGKILL);
      if (const auto found = children()) {
        for (const pid_t pid : *found) ::kill(pid, SIGKILL);
      }
      if (reap_ended()) return;
      // Woken as a killed process ends, its children having passed to the keeper, or soon.
      (void)next_signals(100);
    }
  }
};

void ignore_signal(int) {}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 127;
  // Nothing of the keeper can be opened through /proc by the tree it keeps (its life pipe above
  // all), nor can it be traced.
  ::prctl(PR_SET_DUMPABLE, 0);
  Keeper keeper;
  keeper.is_init = ::getpid() == 1;
  if (!keeper.is_init) ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  // Only the program's end ends the keeper: signals sent to the program's group pass it by.
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) ::signal(signal, SIG_IGN);
  // As init, a signal without a handler never comes: these have one, though they are taken in
  // from a descriptor.
  struct sigaction noted {};
  noted.sa_handler = ignore_signal;
  sigemptyset(&noted.sa_mask);
  sigset_t watched_signals;
  sigemptyset(&watched_signals);
  for (int signal : {SIGCHLD, common::keeper::kEndTreeSignal}) {
    ::sigaction(signal, &noted, nullptr);
    sigaddset(&watched_signals, signal);
  }
  ::sigprocmask(SIG_BLOCK, &watched_signals, nullptr);
  keeper.signals = ::signalfd(-1, &watched_signals, SFD_CLOEXEC | SFD_NONBLOCK);
  if (keeper.signals < 0) {
    report(ReportKind::not_started, errno);
    return 127;
  }
  int grace_ms = 0;
  const std::string_view grace_text(argv[1]);
  (void)std::from_chars(grace_text.data(), grace_text.data() + grace_text.size(), grace_ms);

  {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);
    common::SpawnAttributes attributes(common::SpawnAttributes::Detach::session);
    const int failed = ::posix_spawn(&keeper.child, argv[2], &files, &attributes.attr, argv + 2,
                                     environ);
    posix_spawn_file_actions_destroy(&files);
    if (failed != 0) {
      report(ReportKind::not_started, failed);
      return 127;
    }
  }
  report(ReportKind::started, outside_id(keeper.child));
  // The child's output ends when the child's tree lets go of it, never held open by the keeper.
  if (const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC); nothing >= 0) {
    for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(nothing, stream);
    ::close(nothing);
  }

  for (;;) {
    pollfd watched[2] = {{common::keeper::kLifeFd, POLLIN, 0}, {keeper.signals, POLLIN, 0}};
    if (::poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // The program never writes: any event on its pipe is its end.
    if (watched[0].revents != 0) break;
    if ((watched[1].revents & POLLIN) != 0 && keeper.next_signals(0)) break;
    if (keeper.reap_ended()) return 0;
  }
  keeper.end_gently(std::chrono::milliseconds(grace_ms));
  keeper.end_tree();
  return 0;
}
