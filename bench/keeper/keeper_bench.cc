// What keeping children costs, against starting them bare in the same run:
//   keeper_bench [starts]
// Prints the mean time of starting `true` and waiting for it, bare and under a keeper; the resident
// memory of a keeper; and the time from SIGKILL of a program that keeps a tree of 200 processes to
// the keeper having ended and reaped them all.
#include <fmt/format.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "process/keeper/child_keeper.h"
#include "process/process.h"

namespace {

using Clock = std::chrono::steady_clock;

// Times all the start-and-wait cycles of `true` as one span and divides by the count. Any failed
// start or wait ends the whole benchmark with status 1, so a mean never includes a failure.
double mean_start_ms(int starts) {
  const auto begin = Clock::now();
  for (int i = 0; i < starts; ++i) {
    auto child = common::Process::start({.program = "true"});
    if (!child || !child->wait()) std::exit(1);
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - begin).count() / starts;
}

// Skips past the last ") " so that a command name holding spaces or parentheses cannot shift the
// fields. Index 0 is then the state and index 1 the parent's id. A missing /proc entry reads as
// empty text and yields an empty string.
std::string stat_field(int pid, std::size_t index) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto end = text.rfind(") ");
  if (end == std::string::npos) return {};
  std::size_t at = end + 2;
  for (std::size_t i = 0; i < index; ++i) at = text.find(' ', at) + 1;
  return text.substr(at, text.find(' ', at) - at);
}

long resident_kib(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

// An empty state means the /proc entry is gone, as after reaping; "Z" means exited but not yet
// reaped, which also counts as ended here.
bool ended(int pid) {
  const auto state = stat_field(pid, 0);
  return state.empty() || state == "Z";
}

}  // namespace

int main(int argc, char** argv) {
  const int starts = argc > 1 ? std::atoi(argv[1]) : 500;
  const double bare = mean_start_ms(starts);
  // The bare figure must be taken before this call, because the second measurement is meant to
  // start its children under a keeper.
  if (!common::keep_children(KORRIN_KEEPER)) return 1;
  const double kept = mean_start_ms(starts);
  fmt::print("start and wait: bare {:.3f} ms, kept {:.3f} ms ({:.2f}x)\n", bare, kept, kept / bare);

  // The forked program writes the tool's process id through this pipe to the parent.
  int ids[2];
  if (::pipe(ids) != 0) return 1;
  const pid_t program = ::fork();
  if (program == 0) {
    // The forked program sets up its own keeper, so the tree belongs to it and not to the timing
    // parent.
    if (!common::keep_children(KORRIN_KEEPER)) ::_exit(1);
    auto tree = common::Process::start(
        {.program = "sh",
         .args = {"-c",
                  "i=0; while [ $i -lt 200 ]; do sleep 600 & i=$((i+1)); done; echo; "
                  "exec sleep 600"},
         .stdout_mode = common::Stdio::pipe});
    // The shell prints its empty line only after starting all 200 sleeps. Reading that one byte
    // therefore waits for the full tree, and the exec makes the shell's own process the 201st.
    char line = 0;
    if (!tree || !tree->stdout_pipe().read(&line, 1)) ::_exit(1);
    const int id = tree->id();
    // After handing over the id, the program blocks in pause until the parent's SIGKILL.
    if (::write(ids[1], &id, sizeof id) != sizeof id) ::_exit(1);
    ::pause();
  }
  int tool = 0;
  if (::read(ids[0], &tool, sizeof tool) != sizeof tool) return 1;
  // The tool's parent, read from its stat, is the process measured and waited on as the keeper.
  const int keeper = std::stoi(stat_field(tool, 1));
  const long keeper_kib = resident_kib(keeper);
  const long tool_kib = resident_kib(tool);
  // The span covers the kill, reaping the program, and polling every 200 µs until the keeper has
  // ended, so the figure is accurate only to about that step.
  const auto killed = Clock::now();
  ::kill(program, SIGKILL);
  ::waitpid(program, nullptr, 0);
  while (!ended(keeper)) std::this_thread::sleep_for(std::chrono::microseconds(200));
  const double gone = std::chrono::duration<double, std::milli>(Clock::now() - killed).count();
  fmt::print("keeper resident: {} KiB (the tool, sleep: {} KiB)\n", keeper_kib, tool_kib);
  fmt::print("SIGKILL of the program to a tree of 201 processes gone: {:.1f} ms\n", gone);
  return 0;
}
