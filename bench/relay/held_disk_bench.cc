// Disk and memory that relays hold while tools flood standard error with standard output open,
// as local servers that log to standard error do:
//   held_disk_bench <seconds> [tools]
// Starts that many flood_tools (one by default), each writing 100-byte lines to standard error for
// that many seconds, relays each as korrin relays a server (both streams through the line model, no
// pauses, all at once), and samples every 100 ms the bytes of the unlinked files this process holds
// open (the spill files) and its resident memory. Prints one line: seconds, MB written by all,
// peak disk MiB, peak memory growth MiB, memory growth at the end MiB, seconds until the last relay
// ended.
#include <dirent.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "relay/child_relay.h"
#include "files/known_folders.h"
#include "process/process.h"

namespace {

using korrin::relay::StreamRelay;

// Keeps the last status message, where flood_tool reports how much it wrote.
class LastStatusWindow : public korrin::shell::Window {
 public:
  std::string label() const override { return "bench"; }
  void emit(std::string_view event, std::string payload) override {
    if (event != "bench-status") return;
    std::lock_guard lock(mutex_);
    last_ = std::move(payload);
  }
  void set_title(std::string) override {}
  korrin::shell::App& app() override { std::abort(); }
  std::string last() {
    std::lock_guard lock(mutex_);
    return last_;
  }

 private:
  std::mutex mutex_;
  std::string last_;
};

long resident_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// Bytes on disk of the files this process holds open that have no name any more.
unsigned long long unlinked_bytes() {
  unsigned long long bytes = 0;
  DIR* fds = ::opendir("/proc/self/fd");
  if (fds == nullptr) return 0;
  while (dirent* entry = ::readdir(fds)) {
    struct stat info;
    const std::string path = std::string("/proc/self/fd/") + entry->d_name;
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 0) {
      bytes += static_cast<unsigned long long>(info.st_blocks) * 512;
    }
  }
  ::closedir(fds);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  const int tools = argc == 3 ? std::atoi(argv[2]) : 1;
  if ((argc != 2 && argc != 3) || tools < 1) {
    std::fprintf(stderr, "usage: held_disk_bench <seconds> [tools]\n");
    return 2;
  }
  auto dir = common::executable_dir();
  if (!dir) return 1;
  std::vector<common::Process> children;
  for (int i = 0; i < tools; ++i) {
    auto child = common::Process::start({.program = *dir + "/flood_tool",
                                         .args = {"for", argv[1]},
                                         .stdout_mode = common::Stdio::pipe,
                                         .stderr_mode = common::Stdio::pipe});
    if (!child) {
      std::fprintf(stderr, "cannot start flood_tool: %s\n", child.error().c_str());
      return 1;
    }
    children.push_back(std::move(*child));
  }
  const long before = resident_kib();
  std::atomic<bool> ended{false};
  unsigned long long peak_disk = 0;
  long peak_resident = before;
  std::thread sampler([&] {
    while (!ended) {
      peak_disk = std::max(peak_disk, unlinked_bytes());
      peak_resident = std::max(peak_resident, resident_kib());
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  const auto start = std::chrono::steady_clock::now();
  std::vector<LastStatusWindow> windows(children.size());
  const StreamRelay stream{.event = "bench-status"};
  const StreamRelay errors{.event = "bench-error"};
  std::vector<std::thread> relays;
  for (std::size_t i = 0; i < children.size(); ++i) {
    relays.emplace_back([&, i] {
      korrin::relay::relay_child_output(children[i], windows[i], stream, errors,
                                        std::chrono::milliseconds(0));
    });
  }
  for (auto& relay : relays) relay.join();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  ended = true;
  sampler.join();
  double written = 0;
  for (std::size_t i = 0; i < children.size(); ++i) {
    (void)children[i].wait();
    const std::string last = windows[i].last();
    const auto at = last.find("done ");
    if (at == std::string::npos) {
      written = -1;
      break;
    }
    written += std::strtod(last.c_str() + at + 5, nullptr);
  }
  fmt::print("{} {:.0f} {:.1f} {:.1f} {:.1f} {:.1f}\n", argv[1], written / 1e6,
             peak_disk / 1048576.0, (peak_resident - before) / 1024.0,
             (resident_kib() - before) / 1024.0, took.count());
}
