#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "result.h"

namespace common {

// What the child's standard output or standard error is connected to.
enum class Stdio { inherit, pipe };

struct LaunchOptions {
  // A path, or a bare file name that find_program() resolves.
  std::string program;
  // The arguments after the program name; an empty argument keeps its place.
  std::vector<std::string> args;
  // The child's working folder; the parent's own when empty.
  std::string working_dir;
  Stdio stdout_mode = Stdio::inherit;
  Stdio stderr_mode = Stdio::inherit;
  // Starts the child in a group of its own (a process group led by it; a job object on Windows),
  // which kill_tree() ends with every process still in it.
  bool own_group = false;
  // For a kept child (child_keeper.h) that can tidy up: how long it is given, once asked to end
  // by SIGTERM to its group, before its tree is killed. Killed at once when zero.
  std::chrono::milliseconds grace{0};
};

// The read end of a pipe from a child. Move-only; closes itself.
class PipeReader {
 public:
  PipeReader() = default;
  explicit PipeReader(int fd) : fd_(fd) {}
  PipeReader(PipeReader&& other) noexcept;
  PipeReader& operator=(PipeReader&& other) noexcept;
  PipeReader(const PipeReader&) = delete;
  PipeReader& operator=(const PipeReader&) = delete;
  ~PipeReader();

  bool is_open() const { return fd_ >= 0; }
  int native_handle() const { return fd_; }
  // Reads up to `size` bytes; 0 means the writer has closed the pipe.
  Result<std::size_t> read(char* buffer, std::size_t size);
  void close();

 private:
  int fd_ = -1;
};

// A started child process. Keeps a handle to the child itself (a pidfd on Linux, a process handle
// on Windows) so that waiting and killing never reach another process that reuses the id. On Linux,
// once the program keeps its children (child_keeper.h), the child runs under a keeper of its own:
// the handle then names the keeper, which the child's id cannot outlive, and the keeper reports
// the child's start and end.
class Process {
 public:
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  // Releases the handles; never kills or waits for the child. A keeper still running is reaped
  // once it has ended, by a later start.
  ~Process();

  // Starts the program with standard input inherited, the environment without the variables that
  // are withheld from children (child_environment.h), and every other descriptor closed in the
  // child. Never goes through a shell. Fails once the program has ended its kept children.
  static Result<Process> start(const LaunchOptions& options);

  // The child's process id. A kept child is reaped by its keeper once the rest of its tree is gone,
  // so its id may then pass to another process; nothing here signals it by its id.
  int id() const { return pid_; }
  PipeReader& stdout_pipe() { return stdout_; }
  PipeReader& stderr_pipe() { return stderr_; }

  // Blocks until the child has exited; returns its exit status (128 + signal when killed). Fails
  // for a kept child whose keeper was killed: the child's own status is then unknown.
  Result<int> wait();
  // The signal that ended the child, once waiting has seen it end by one; never on Windows.
  std::optional<int> ending_signal() const { return ending_signal_; }
  // Returns the exit status when the child has exited, nothing while it still runs.
  std::optional<int> try_wait();
  // Whether the child has exited, without reaping it: until wait() or try_wait() has seen it end,
  // its id stays reserved, or for a kept child its keeper's (and on Windows the handle names it
  // alone).
  bool has_exited();
  // Kills the child and every process it started, at once, whether or not the child has exited;
  // a kept child given a grace is first asked to end. The one way to end a child. On Linux
  // every process is stopped before any is killed, so that none passes out of sight: a kept child's
  // tree is everything under its keeper, also a process whose parent has ended (a daemon's double
  // fork, a `setsid` child of a process that exited), which the keeper ends until none is left and
  // wait() then waits for; otherwise it is every process under the child
  // and every process of its group when it was started in one of its own, but not a process whose
  // parent ended before. On Windows it is every process of its job. On Linux it fails once the
  // child has been reaped (by wait() or try_wait()), as its ids could then name another's; a
  // job's handle names its own alone.
  Status kill_tree();

 private:
  Process() = default;
  // Kills the child alone (SIGKILL / TerminateProcess); fails once it has been reaped.
  Status kill_child();
  // Closes the kept handle to the child, if any.
  void close_handle();
  // Takes in the keeper's next report, if one has come; waits for it when `block`.
  void read_report(bool block);
  // Records the child's end from its wait status.
  void record_end(int wait_status);
  // Reaps the kept child's keeper, which has ended or is ending.
  void reap_keeper();

  int pid_ = -1;
  int handle_ = -1;  // pidfd; the process handle on Windows
  bool own_group_ = false;
  int job_ = -1;     // the job object of the child's group on Windows
  int keeper_ = -1;  // the keeper's process id when the child is kept; handle_ names it
  int report_ = -1;  // the read end of the keeper's reports
  std::optional<int> reported_status_;  // the child's wait status, as its keeper reported it
  bool keeper_reaped_ = false;
  bool keeper_ending_ = false;  // asked by kill_tree() to end: wait() then reaps it
  bool keeper_lost_ = false;    // ended without reporting the child's end: it was killed
  bool in_namespace_ = false;   // the keeper is its tree's init: killing it kills the tree
  std::chrono::milliseconds grace_{0};
  std::optional<int> exit_status_;
  std::optional<int> ending_signal_;
  PipeReader stdout_;
  PipeReader stderr_;
};

// How an executable's file name ends on this platform: nothing here, ".exe" on Windows.
extern const char kExecutableSuffix[];

// The folder that holds the running executable.
Result<std::string> executable_dir();

// Resolves a bare program name: the executable's folder first, then each folder of PATH; never the
// current folder. A name holding a separator is returned as given.
Result<std::string> find_program(const std::string& name);

}  // namespace common
