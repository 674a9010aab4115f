// The output relay's cost per MiB of tool output, against `cat` of the same bytes through a pipe
// (the floor: a child writing and the parent reading, nothing else). Pauses are set to zero, so
// the figure is the line model, the UTF-8 handling and the payload writing.
//
//   relay_bench [MiB]      prints milliseconds per MiB for both and their ratio (goal: under 1.5)
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "relay/child_relay.h"
#include "process/process.h"

namespace {

// What a build tool prints: progress lines, colour codes, redraws with cursor-up and erase,
// carriage-return spinners and some non-ASCII text.
std::string tool_output(std::size_t bytes) {
  std::string out;
  for (int i = 0; out.size() < bytes; ++i) {
    out += fmt::format("\x1B[32m[INF]\x1B[0m Compiling package module-{} ... ø ok\n", i);
    if (i % 4 == 0) out += fmt::format("\x1B[2A\x1B[J  progress {}% |=======>     |\n\n", i % 100);
    if (i % 7 == 0) out += fmt::format("\rspinner {}\r", "|/-\\"[i % 4]);
  }
  out.resize(bytes);
  return out;
}

class NullWindow : public korrin::shell::Window {
 public:
  std::string label() const override { return "bench"; }
  void emit(std::string_view, std::string payload) override { bytes += payload.size(); }
  void set_title(std::string) override {}
  korrin::shell::App& app() override { std::abort(); }
  std::size_t bytes = 0;
};

common::Process cat(const std::string& file, bool errors_too) {
  auto child = common::Process::start(
      {.program = "cat",
       .args = {file},
       .stdout_mode = common::Stdio::pipe,
       .stderr_mode = errors_too ? common::Stdio::pipe : common::Stdio::inherit});
  if (!child) {
    std::fprintf(stderr, "cannot start cat: %s\n", child.error().c_str());
    std::exit(1);
  }
  return std::move(child).value();
}

template <class F>
double best_ms(F&& run) {
  double best = 1e300;
  for (int round = 0; round < 7; ++round) {
    auto start = std::chrono::steady_clock::now();
    run();
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 16;
  const auto file = std::filesystem::temp_directory_path() / "korrin-relay-bench.txt";
  std::ofstream(file, std::ios::binary) << tool_output(mib << 20);

  const double floor = best_ms([&] {
    auto child = cat(file.string(), false);
    char buffer[8192];
    for (;;) {
      auto n = child.stdout_pipe().read(buffer, sizeof buffer);
      if (!n || *n == 0) break;
    }
    (void)child.wait();
  });

  auto relay = [&](korrin::relay::StreamRelay output) {
    return best_ms([&] {
      NullWindow window;
      auto child = cat(file.string(), true);
      korrin::relay::relay_child_output(child, window, output,
                                        korrin::relay::StreamRelay{"bench-error", true},
                                        std::chrono::milliseconds(0));
      (void)child.wait();
    });
  };
  const double model = relay({.event = "bench-status"});
  std::filesystem::remove(file);

  fmt::print("{} MiB of tool output, best of 7\n", mib);
  fmt::print("  cat through a pipe (floor)   {:7.3f} ms/MiB\n", floor / mib);
  fmt::print("  line model                   {:7.3f} ms/MiB   {:.2f} x floor\n", model / mib,
             model / floor);
}
