#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <string>
#include <vector>

#include "process/frozen_tree.h"
#include "process/process_tree.h"

namespace common {
namespace {

// A tree that starts processes faster than they are stopped is still ended after this many walks,
// with what they found.
constexpr int kMostWalks = 64;

std::optional<ProcessEntry> read_process(const char* pid) {
  const std::string path = std::string("/proc/") + pid + "/stat";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::array<char, 1024> text;  // a name is at most 64 bytes; the fields read come before 300
  ssize_t n = -1;
  do {
    n = ::read(fd, text.data(), text.size());
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  if (n <= 0) return std::nullopt;
  return parse_process_stat(std::string_view(text.data(), static_cast<std::size_t>(n)));
}

std::vector<ProcessEntry> read_processes() {
  std::vector<ProcessEntry> processes;
  DIR* folder = ::opendir("/proc");
  if (folder == nullptr) return processes;
  while (const dirent* entry = ::readdir(folder)) {
    if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
    if (auto process = read_process(entry->d_name)) processes.push_back(*process);
  }
  ::closedir(folder);
  return processes;
}

// A pidfd of the process the walk saw as `seen`; -1 when it has ended. Its id may have passed to
// another process before the pidfd was opened: the process then found under the id has started
// at another time, or has another parent, and is left alone.
int hold(const ProcessEntry& seen) {
  const int handle = static_cast<int>(::syscall(SYS_pidfd_open, seen.pid, 0));
  if (handle < 0) return -1;
  const auto now = read_process(std::to_string(seen.pid).c_str());
  if (!now || now->start_time != seen.start_time || now->parent != seen.parent) {
    ::close(handle);
    return -1;
  }
  return handle;
}

void send(int handle, int signal) {
  (void)::syscall(SYS_pidfd_send_signal, handle, signal, nullptr, 0);
}

}  // namespace

FrozenTree::FrozenTree(int root, int root_handle) {
  if (root_handle >= 0) send(root_handle, SIGSTOP);
  for (int walk = 0; walk < kMostWalks; ++walk) {
    bool stopped_more = false;
    for (const auto& entry : descendants_of(root, read_processes())) {
      if (stopped_.contains(entry.pid)) continue;
      const int handle = hold(entry);
      if (handle < 0) continue;
      send(handle, SIGSTOP);
      stopped_[entry.pid] = handle;
      stopped_more = true;
    }
    if (!stopped_more) break;
  }
}

FrozenTree::~FrozenTree() {
  for (const auto& [pid, handle] : stopped_) ::close(handle);
}

void FrozenTree::kill() {
  for (const auto& [pid, handle] : stopped_) send(handle, SIGKILL);
}

}  // namespace common
