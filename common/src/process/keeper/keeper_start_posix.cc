#include "process/keeper/keeper_start_posix.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <string>

#include "text/os_error.h"

namespace common::keeper {
namespace {

// What the new process needs, all made before it starts: it shares the program's memory until it
// executes the keeper, so it may only make system calls.
struct Plan {
  const char* program;
  char* const* argv;
  char* const* environment;
  const char* working_dir;  // null for the program's own
  const Passed* passed;
  int passed_count;
  int above;  // a number above every descriptor in play
  bool map_user;
  std::string uid_map;
  std::string gid_map;
  int failure = 0;  // the errno of the step that failed, seen by the program after
};

bool write_file(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return written;
}

int run_keeper(void* argument) {
  auto& plan = *static_cast<Plan*>(argument);
  // The user keeps its own ids in the namespace, and no supplementary group can be dropped there.
  if (plan.map_user && (!write_file("/proc/self/setgroups", "deny") ||
                        !write_file("/proc/self/uid_map", plan.uid_map) ||
                        !write_file("/proc/self/gid_map", plan.gid_map))) {
    plan.failure = errno;
    ::_exit(127);
  }
  for (int i = 0; i < plan.passed_count; ++i) {
    if (::dup2(plan.passed[i].fd, plan.above + i) < 0) {
      plan.failure = errno;
      ::_exit(127);
    }
  }
  int highest = STDERR_FILENO;
  for (int i = 0; i < plan.passed_count; ++i) {
    if (::dup2(plan.above + i, plan.passed[i].target) < 0) {
      plan.failure = errno;
      ::_exit(127);
    }
    highest = std::max(highest, plan.passed[i].target);
  }
  ::syscall(SYS_close_range, highest + 1, ~0U, 0);
  if (plan.working_dir != nullptr && ::chdir(plan.working_dir) != 0) {
    plan.failure = errno;
    ::_exit(127);
  }
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) ::sigaction(signal, &fallback, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execve(plan.program, plan.argv, plan.environment);
  plan.failure = errno;
  ::_exit(127);
}

// Cleared once the system has refused a namespace: it will refuse every later one too.
std::atomic<bool> namespaces_allowed{true};

}  // namespace

Result<Started> start_keeper(const std::string& keeper, const std::vector<std::string>& args,
                             const std::string& working_dir, const std::vector<Passed>& passed,
                             char* const* environment) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(keeper.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  Plan plan{};
  plan.program = keeper.c_str();
  plan.argv = argv.data();
  plan.environment = environment;
  plan.working_dir = working_dir.empty() ? nullptr : working_dir.c_str();
  plan.passed = passed.data();
  plan.passed_count = static_cast<int>(passed.size());
  plan.above = STDERR_FILENO + 1;
  for (const auto& one : passed) plan.above = std::max({plan.above, one.fd + 1, one.target + 1});
  plan.uid_map = std::to_string(::geteuid()) + " " + std::to_string(::geteuid()) + " 1";
  plan.gid_map = std::to_string(::getegid()) + " " + std::to_string(::getegid()) + " 1";

  std::vector<char> stack(256 * 1024);
  char* const stack_top = stack.data() + stack.size();
  for (bool in_namespace : {true, false}) {
    if (in_namespace && !namespaces_allowed.load()) continue;
    // Root needs no user namespace to make a pid namespace.
    plan.map_user = in_namespace && ::geteuid() != 0;
    plan.failure = 0;
    int flags = CLONE_VM | CLONE_VFORK | CLONE_PIDFD | SIGCHLD;
    if (in_namespace) flags |= CLONE_NEWPID | (plan.map_user ? CLONE_NEWUSER : 0);
    int handle = -1;
    const pid_t pid = ::clone(run_keeper, stack_top, flags, &plan, &handle);
    if (pid < 0) {
      const int refused = errno;
      if (in_namespace &&
          (refused == EPERM || refused == EINVAL || refused == ENOSPC || refused == EUSERS)) {
        namespaces_allowed.store(false);
        continue;
      }
      return Error{os_error_text(refused)};
    }
    if (plan.failure != 0) {
      // Ended before the keeper could run: reaped here, its error told.
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      ::close(handle);
      if (in_namespace && plan.map_user && (plan.failure == EPERM || plan.failure == EACCES)) {
        namespaces_allowed.store(false);
        continue;
      }
      return Error{os_error_text(plan.failure)};
    }
    return Started{.pid = pid, .handle = handle, .in_namespace = in_namespace};
  }
  return Error{os_error_text(EPERM)};
}

}  // namespace common::keeper
