#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shell/web_processes.h"

namespace korrin::shell {

namespace {

std::string read_all(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The children of this process that WebKit started (its processes are named WebKitWebProcess
// and WebKitNetworkProcess); the keeper and the tools are left alone.
std::vector<pid_t> webkit_children() {
  std::vector<pid_t> found;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::istringstream children(read_all(task.path().string() + "/children"));
    pid_t pid = 0;
    while (children >> pid) {
      if (read_all("/proc/" + std::to_string(pid) + "/comm").starts_with("WebKit")) {
        found.push_back(pid);
      }
    }
  }
  return found;
}

// Gone, dead and waiting to be reaped, or its number taken by a process not of ours.
bool ended(pid_t pid) {
  std::istringstream stat(read_all("/proc/" + std::to_string(pid) + "/stat"));
  std::string rest;
  std::getline(stat, rest);
  const auto close = rest.rfind(')');
  if (close == std::string::npos) return true;
  std::istringstream fields(rest.substr(close + 1));
  char state = 0;
  pid_t parent = 0;
  fields >> state >> parent;
  return state == 'Z' || state == 'X' || parent != getpid();
}

}  // namespace

void end_web_processes(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  const auto processes = webkit_children();
  for (pid_t pid : processes) kill(pid, SIGKILL);
  for (pid_t pid : processes) {
    while (!ended(pid) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
}

}  // namespace korrin::shell
