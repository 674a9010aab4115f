#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/pidfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "files/file_descriptor.h"
#include "process/child_environment.h"
#include "process/keeper/keeper_protocol.h"
#include "process/frozen_tree.h"
#include "process/keeper/keeper_start_posix.h"
#include "process/keeper/keeper_state_posix.h"
#include "text/os_error.h"
#include "process/process.h"
#include "process/spawn_attributes_posix.h"

extern char** environ;

namespace common {
namespace {

struct PipePair {
  FileDescriptor read;
  FileDescriptor write;
};

// Makes a pipe whose ends are closed in children.
Status make_pipe(PipePair& pipe) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return Error{last_os_error_text()};
  pipe.read.reset(fds[0]);
  pipe.write.reset(fds[1]);
  return Ok{};
}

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
  if (report_ >= 0) ::close(report_);
  report_ = -1;
  if (keeper_ >= 0 && !keeper_reaped_) {
    auto& keeping = keeper::state();
    std::lock_guard lock(keeping.mutex);
    keeping.lingering.push_back(keeper_);
  }
  keeper_ = -1;
}

namespace {

// A descriptor the child finds at `target`.
struct Passed {
  int fd;
  int target;
};

// Gives the child `passed` at their targets and closes the rest. Each is first moved above every
// number in play, so that none is overwritten before it has been passed on.
void pass_descriptors(posix_spawn_file_actions_t* files, const std::vector<Passed>& passed) {
  int above = STDERR_FILENO + 1;
  for (const auto& one : passed) above = std::max({above, one.fd + 1, one.target + 1});
  for (std::size_t i = 0; i < passed.size(); ++i) {
    posix_spawn_file_actions_adddup2(files, passed[i].fd, above + static_cast<int>(i));
  }
  int highest_target = STDERR_FILENO;
  for (std::size_t i = 0; i < passed.size(); ++i) {
    posix_spawn_file_actions_adddup2(files, above + static_cast<int>(i), passed[i].target);
    highest_target = std::max(highest_target, passed[i].target);
  }
  // Descriptors the program inherited or opened without O_CLOEXEC stay with us.
  posix_spawn_file_actions_addclosefrom_np(files, highest_target + 1);
}

Result<pid_t> spawn(const std::string& program, const std::vector<std::string>& args,
                    const std::string& working_dir, const std::vector<Passed>& passed,
                    SpawnAttributes::Detach detach) {
  FileActions files;
  pass_descriptors(&files.actions, passed);
  if (!working_dir.empty()) {
    posix_spawn_file_actions_addchdir_np(&files.actions, working_dir.c_str());
  }

  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  SpawnAttributes attributes(detach);
  std::vector<char*> environment = child_environment();
  pid_t pid = -1;
  int rc = ::posix_spawn(&pid, program.c_str(), &files.actions, &attributes.attr, argv.data(),
                         environment.data());
  if (rc != 0) return Error{os_error_text(rc)};
  return pid;
}

// Reads one report of a keeper; nothing at the end of the pipe.
std::optional<keeper::Report> next_report(int fd) {
  keeper::Report report{};
  for (;;) {
    const ssize_t n = ::read(fd, &report, sizeof report);
    if (n == static_cast<ssize_t>(sizeof report)) return report;
    if (n < 0 && errno == EINTR) continue;
    return std::nullopt;
  }
}

// How long past its child's grace a keeper asked to end is waited for before it is killed.
constexpr std::chrono::milliseconds kKeeperEndMargin{1000};

int reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace

Result<Process> Process::start(const LaunchOptions& options) {
  auto program = find_program(options.program);
  if (!program) return Error{program.error()};

  PipePair out, err, reports;
  if (options.stdout_mode == Stdio::pipe) {
    if (auto made = make_pipe(out); !made) return made.failure();
  }
  if (options.stderr_mode == Stdio::pipe) {
    if (auto made = make_pipe(err); !made) return made.failure();
  }
  std::vector<Passed> passed;
  if (out.write.is_open()) passed.push_back({out.write.get(), STDOUT_FILENO});
  if (err.write.is_open()) passed.push_back({err.write.get(), STDERR_FILENO});

  Process child;
  child.own_group_ = options.own_group;
  auto& keeping = keeper::state();
  std::unique_lock lock(keeping.mutex);
  if (keeping.program.empty()) {
    lock.unlock();
    auto pid = spawn(*program, options.args, options.working_dir, passed,
                     options.own_group ? SpawnAttributes::Detach::session
                                       : SpawnAttributes::Detach::none);
    if (!pid) return Error{pid.error()};
    child.pid_ = *pid;
  } else {
    if (keeping.ended) return Error{"the program is ending"};
    keeper::reap_lingering(keeping);
    if (auto made = make_pipe(reports); !made) return made.failure();
    passed.push_back({keeping.life_read.get(), keeper::kLifeFd});
    passed.push_back({keeping.done_write.get(), keeper::kDoneFd});
    passed.push_back({reports.write.get(), keeper::kReportFd});
    std::vector<std::string> args = {std::to_string(options.grace.count()), *program};
    args.insert(args.end(), options.args.begin(), options.args.end());
    std::vector<keeper::Passed> to_keeper;
    for (const auto& one : passed) to_keeper.push_back({one.fd, one.target});
    std::vector<char*> environment = child_environment();
    auto started_keeper = keeper::start_keeper(keeping.program, args, options.working_dir,
                                               to_keeper, environment.data());
    if (!started_keeper) return Error{started_keeper.error()};
    keeping.keepers[started_keeper->pid] =
        FileDescriptor(::fcntl(started_keeper->handle, F_DUPFD_CLOEXEC, 0));
    keeping.longest_grace = std::max(keeping.longest_grace, options.grace);
    lock.unlock();
    reports.write.reset();
    child.keeper_ = started_keeper->pid;
    child.handle_ = started_keeper->handle;
    child.in_namespace_ = started_keeper->in_namespace;
    child.grace_ = options.grace;
    const auto started = next_report(reports.read.get());
    if (!started || started->kind != keeper::ReportKind::started) {
      child.keeper_reaped_ = true;
      (void)reap(started_keeper->pid);
      keeper::forget(started_keeper->pid);
      return Error{started && started->kind == keeper::ReportKind::not_started
                       ? os_error_text(started->value)
                       : std::string("the keeper ended before the program started")};
    }
    child.pid_ = started->value;
    child.report_ = reports.read.release();
  }
  if (child.keeper_ < 0) child.handle_ = static_cast<int>(::syscall(SYS_pidfd_open, child.pid_, 0));
  if (out.read.is_open()) child.stdout_ = PipeReader(out.read.release());
  if (err.read.is_open()) child.stderr_ = PipeReader(err.read.release());
  return child;
}

void Process::read_report(bool block) {
  if (report_ < 0 || reported_status_) return;
  if (!block) {
    pollfd watched{report_, POLLIN, 0};
    if (::poll(&watched, 1, 0) <= 0) return;
  }
  const auto report = next_report(report_);
  if (report && report->kind == keeper::ReportKind::exited) {
    reported_status_ = report->value;
    return;
  }
  // The keeper has ended without a word: it was killed, and in its namespace the tree with it.
  ::close(report_);
  report_ = -1;
  keeper_lost_ = true;
}

void Process::record_end(int wait_status) {
  exit_status_ = exit_status_of(wait_status);
  ending_signal_ = signal_of(wait_status);
}

void Process::reap_keeper() {
  (void)reap(keeper_);
  keeper_reaped_ = true;
  keeper::forget(keeper_);
}

Result<int> Process::wait() {
  if (exit_status_) return *exit_status_;
  if (keeper_ >= 0) {
    if (keeper_ending_ && in_namespace_ && handle_ >= 0) {
      // A keeper that does not end in time (stopped, or slow) is killed, and its namespace with it.
      pollfd ended{handle_, POLLIN, 0};
      const auto limit = grace_ + kKeeperEndMargin;
      while (::poll(&ended, 1, static_cast<int>(limit.count())) < 0 && errno == EINTR) {
      }
      if ((ended.revents & POLLIN) == 0) {
        (void)::syscall(SYS_pidfd_send_signal, handle_, SIGKILL, nullptr, 0);
      }
    }
    read_report(true);
    if (!reported_status_) {
      if (!keeper_reaped_) reap_keeper();
      return Error{"its keeper was killed, and with it what the program had started"};
    }
    record_end(*reported_status_);
    // The keeper goes on while processes of the tree whose parent ended are left, unless it
    // has been asked to end.
    if (keeper_ending_) {
      reap_keeper();
    } else if (int status = 0; ::waitpid(keeper_, &status, WNOHANG) == keeper_) {
      keeper_reaped_ = true;
      keeper::forget(keeper_);
    }
    return *exit_status_;
  }
  int status = 0;
  for (;;) {
    if (::waitpid(pid_, &status, 0) >= 0) break;
    if (errno != EINTR) return Error{last_os_error_text()};
  }
  record_end(status);
  return *exit_status_;
}

std::optional<int> Process::try_wait() {
  if (exit_status_) return exit_status_;
  if (keeper_ >= 0) {
    read_report(false);
    if (reported_status_) (void)wait();
    return exit_status_;
  }
  int status = 0;
  pid_t got = ::waitpid(pid_, &status, WNOHANG);
  if (got == pid_) record_end(status);
  return exit_status_;
}

Status Process::kill_child() {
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
  if (keeper_ >= 0) {
    read_report(false);
    return reported_status_.has_value() || report_ < 0;
  }
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid_;
}

Status Process::kill_tree() {
  // Fails once the child has been reaped, before anything else is touched: its id, and its
  // group's, could then name another's.
  if (exit_status_) return Error{os_error_text(ESRCH)};
  if (keeper_ >= 0) {
    if (keeper_reaped_) return Error{os_error_text(ESRCH)};
    // The keeper ends the tree, which it alone sees whole, and then itself; wait() reaps it. It is
    // not reaped before, so its pidfd names it; one that has ended has nothing left to keep.
    const long asked =
        handle_ >= 0 ? ::syscall(SYS_pidfd_send_signal, handle_, keeper::kEndTreeSignal, nullptr, 0)
                     : ::kill(keeper_, keeper::kEndTreeSignal);
    if (asked != 0 && errno != ESRCH) {
      return Error{last_os_error_text()};
    }
    keeper_ending_ = true;
    return Ok{};
  }
  // Not reaped yet, so the id still names the child even when it has exited, and the group's id
  // names its group alone. Everything is stopped before anything is killed, so that no process of
  // the tree passes to another parent, out of the walk's sight, while the walk goes on.
  FrozenTree tree(pid_, handle_);
  auto killed = kill_child();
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
