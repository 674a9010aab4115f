#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/pidfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "child_environment.h"
#include "frozen_tree.h"
#include "os_error.h"
#include "process.h"

extern char** environ;

namespace common {
namespace {

// Closes both ends of a pipe unless released.
struct PipePair {
  int read = -1;
  int write = -1;
  ~PipePair() {
    if (read >= 0) ::close(read);
    if (write >= 0) ::close(write);
  }
};

int exit_status_of(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

std::optional<int> signal_of(int wait_status) {
  if (WIFSIGNALED(wait_status)) return WTERMSIG(wait_status);
  return std::nullopt;
}

bool is_executable_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// Spawn file actions that free themselves.
struct FileActions {
  posix_spawn_file_actions_t actions;
  FileActions() { posix_spawn_file_actions_init(&actions); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
};

// Our environment without what no child is given.
std::vector<char*> child_environment() {
  std::vector<char*> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!is_withheld_from_children(*entry)) entries.push_back(*entry);
  }
  entries.push_back(nullptr);
  return entries;
}

}  // namespace

void PipeReader::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

Result<std::size_t> PipeReader::read(char* buffer, std::size_t size) {
  for (;;) {
    ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return Error{last_os_error_text()};
  }
}

void Process::close_handle() {
  if (handle_ >= 0) ::close(handle_);
  handle_ = -1;
}

Result<Process> Process::start(const LaunchOptions& options) {
  auto program = find_program(options.program);
  if (!program) return Error{program.error()};

  PipePair out, err;
  if (options.stdout_mode == Stdio::pipe) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return Error{last_os_error_text()};
    out.read = fds[0];
    out.write = fds[1];
  }
  if (options.stderr_mode == Stdio::pipe) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return Error{last_os_error_text()};
    err.read = fds[0];
    err.write = fds[1];
  }

  FileActions files;
  if (out.write >= 0) posix_spawn_file_actions_adddup2(&files.actions, out.write, STDOUT_FILENO);
  if (err.write >= 0) posix_spawn_file_actions_adddup2(&files.actions, err.write, STDERR_FILENO);
  // Descriptors the program inherited or opened without O_CLOEXEC stay with us.
  posix_spawn_file_actions_addclosefrom_np(&files.actions, STDERR_FILENO + 1);
  if (!options.working_dir.empty()) {
    posix_spawn_file_actions_addchdir_np(&files.actions, options.working_dir.c_str());
  }

  std::vector<char*> argv;
  argv.reserve(options.args.size() + 2);
  argv.push_back(const_cast<char*>(program->c_str()));
  for (const auto& arg : options.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  // Signals the parent ignores would stay ignored in the child; give it the defaults.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (options.own_group) {
    // A group of its own, whose id is the child's id.
    posix_spawnattr_setpgroup(&attr, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&attr, flags);

  std::vector<char*> environment = child_environment();
  pid_t pid = -1;
  int rc =
      ::posix_spawn(&pid, program->c_str(), &files.actions, &attr, argv.data(), environment.data());
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return Error{os_error_text(rc)};

  Process child;
  child.pid_ = pid;
  child.own_group_ = options.own_group;
  child.handle_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (out.read >= 0) {
    child.stdout_ = PipeReader(out.read);
    out.read = -1;
  }
  if (err.read >= 0) {
    child.stderr_ = PipeReader(err.read);
    err.read = -1;
  }
  return child;
}

Result<int> Process::wait() {
  if (exit_status_) return *exit_status_;
  int status = 0;
  for (;;) {
    if (::waitpid(pid_, &status, 0) >= 0) break;
    if (errno != EINTR) return Error{last_os_error_text()};
  }
  exit_status_ = exit_status_of(status);
  ending_signal_ = signal_of(status);
  return *exit_status_;
}

std::optional<int> Process::try_wait() {
  if (exit_status_) return exit_status_;
  int status = 0;
  pid_t got = ::waitpid(pid_, &status, WNOHANG);
  if (got == pid_) {
    exit_status_ = exit_status_of(status);
    ending_signal_ = signal_of(status);
  }
  return exit_status_;
}

Status Process::kill() {
  if (exit_status_) return Error{os_error_text(ESRCH)};
  if (handle_ >= 0) {
    if (::syscall(SYS_pidfd_send_signal, handle_, SIGKILL, nullptr, 0) != 0) {
      return Error{last_os_error_text()};
    }
    return Ok{};
  }
  // Without a pidfd (old kernels) the id is still ours: it stays reserved until we reap the child.
  if (::kill(pid_, SIGKILL) != 0) return Error{last_os_error_text()};
  return Ok{};
}

bool Process::has_exited() {
  if (exit_status_) return true;
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid_;
}

Status Process::kill_tree() {
  // Fails once the child has been reaped, before anything else is touched: its id, and its
  // group's, could then name another's.
  if (exit_status_) return Error{os_error_text(ESRCH)};
  // Not reaped yet, so the id still names the child even when it has exited, and the group's id
  // names its group alone. Everything is stopped before anything is killed, so that no process of
  // the tree passes to another parent, out of the walk's sight, while the walk goes on.
  FrozenTree tree(pid_, handle_);
  auto killed = kill();
  if (own_group_ && ::kill(-pid_, SIGKILL) != 0 && errno != ESRCH && killed) {
    killed = Error{last_os_error_text()};
  }
  tree.kill();
  return killed;
}

const char kExecutableSuffix[] = "";

Result<std::string> executable_dir() {
  std::array<char, PATH_MAX> buffer{};
  ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return Error{"Could not find directory"};
  std::string path(buffer.data(), static_cast<std::size_t>(n));
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return Error{"Could not find directory"};
  return path.substr(0, slash == 0 ? 1 : slash);
}

Result<std::string> find_program(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  if (name.empty()) return Error{os_error_text(ENOENT)};

  std::vector<std::string> folders;
  if (auto dir = executable_dir()) folders.push_back(*dir);
  if (const char* path = std::getenv("PATH")) {
    std::string list = path;
    std::size_t begin = 0;
    while (begin <= list.size()) {
      std::size_t end = list.find(':', begin);
      if (end == std::string::npos) end = list.size();
      // An empty PATH entry means the current folder, which is never searched.
      if (end > begin) folders.push_back(list.substr(begin, end - begin));
      begin = end + 1;
    }
  }
  for (const auto& folder : folders) {
    if (folder.empty() || folder[0] != '/') continue;
    std::string candidate = folder + "/" + name;
    if (is_executable_file(candidate)) return candidate;
  }
  return Error{os_error_text(ENOENT)};
}

}  // namespace common
