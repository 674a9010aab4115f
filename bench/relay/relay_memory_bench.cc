// Memory and time of relaying a flood of tool output, as korrin relays it (pauses set to zero):
//   held-lines   600 MB of standard error in 1,000-byte lines while standard output stays open,
//                then 20 MB of standard output; standard error as error events
//   held-chunks  the same, both streams as status events
//   one-line     one 500 MB line without a line feed on standard output
//   repeated     14 runs that each hold 60 MB of standard error, 7 at a time on their own threads
// For each: the growth of resident memory at its peak and at the end over what it was before, the
// time and the throughput. run.sh prints them beside those of another build.
//
//   relay_memory_bench <scenario> [divisor]   divisor shrinks every volume (default 1)
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "relay/child_relay.h"
#include "process/process.h"

namespace {

using korrin::relay::StreamRelay;

class NullWindow : public korrin::shell::Window {
 public:
  std::string label() const override { return "bench"; }
  void emit(std::string_view, std::string) override {}
  void set_title(std::string) override {}
  korrin::shell::App& app() override { std::abort(); }
};

// A figure of /proc/self/status in KiB ("VmRSS", "VmHWM").
long status_kib(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key + ":", 0) == 0)
      return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
  }
  return -1;
}

// Starts the peak over from the memory resident now.
void reset_peak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

std::string flood_tool() {
  auto dir = common::executable_dir();
  if (!dir) {
    std::fprintf(stderr, "cannot find the benchmark's folder: %s\n", dir.error().c_str());
    std::exit(1);
  }
  return *dir + "/flood_tool";
}

void relay_one(const std::vector<std::string>& args, const StreamRelay& output,
               const StreamRelay& errors) {
  auto child = common::Process::start({.program = flood_tool(),
                                       .args = args,
                                       .stdout_mode = common::Stdio::pipe,
                                       .stderr_mode = common::Stdio::pipe});
  if (!child) {
    std::fprintf(stderr, "cannot start flood_tool: %s\n", child.error().c_str());
    std::exit(1);
  }
  NullWindow window;
  korrin::relay::relay_child_output(*child, window, output, errors, std::chrono::milliseconds(0));
  (void)child->wait();
}

const StreamRelay kPackerOutput{.event = "bench-status"};
const StreamRelay kPackerErrors{.event = "bench-error", .error = true};
const StreamRelay kPackageStream{.event = "bench-status"};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: relay_memory_bench held-lines|held-chunks|one-line|repeated [divisor]\n");
    return 2;
  }
  const std::string scenario = argv[1];
  const unsigned long long divisor = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  auto mb = [&](unsigned long long n) { return std::to_string(n * 1000000 / divisor); };

  unsigned long long bytes = 0;
  std::function<void()> run;
  if (scenario == "held-lines" || scenario == "held-chunks") {
    const bool lines = scenario == "held-lines";
    bytes = 620000000 / divisor;
    run = [&, lines] {
      relay_one({"errors", mb(600), mb(20)}, lines ? kPackerOutput : kPackageStream,
                lines ? kPackerErrors : kPackageStream);
    };
  } else if (scenario == "one-line") {
    bytes = 500000000 / divisor;
    run = [&] { relay_one({"line", mb(500)}, kPackerOutput, kPackerErrors); };
  } else if (scenario == "repeated") {
    bytes = 14 * 61000000ull / divisor;
    run = [&] {
      for (int round = 0; round < 2; ++round) {
        std::vector<std::thread> runs;
        for (int i = 0; i < 7; ++i) {
          runs.emplace_back([&] {
            relay_one({"errors", mb(60), mb(1)}, kPackerOutput, kPackerErrors);
          });
        }
        for (auto& t : runs) t.join();
      }
    };
  } else {
    std::fprintf(stderr, "unknown scenario %s\n", scenario.c_str());
    return 2;
  }

  const long before = status_kib("VmRSS");
  reset_peak();
  const auto start = std::chrono::steady_clock::now();
  run();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  const long peak = status_kib("VmHWM");
  const long after = status_kib("VmRSS");

  // One line, for run.sh: scenario, MB relayed, peak growth MiB, final growth MiB, seconds, MB/s.
  fmt::print("{} {:.0f} {:.1f} {:.1f} {:.2f} {:.0f}\n", scenario, bytes / 1e6,
             (peak - before) / 1024.0, (after - before) / 1024.0, took.count(),
             bytes / 1e6 / took.count());
}
