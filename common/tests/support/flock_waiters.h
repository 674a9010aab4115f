#pragma once

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "process/process.h"

namespace test_support {

// Whether some process or thread is waiting for an flock lock on `path` (Linux's /proc/locks
// lists each waiter as "N: -> FLOCK ... dev:inode ...").
inline bool has_flock_waiter(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  std::string inode_suffix = ":" + std::to_string(info.st_ino);
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    if (line.find("-> FLOCK") == std::string::npos) continue;
    std::istringstream fields(line);
    std::string field;
    while (fields >> field) {
      if (field.size() > inode_suffix.size() &&
          field.compare(field.size() - inode_suffix.size(), inode_suffix.size(), inode_suffix) ==
              0) {
        return true;
      }
    }
  }
  return false;
}

// Another process that holds an flock lock on `path` until it is killed, as a crash would end it.
// Answers once the lock is held.
inline common::Result<common::Process> start_flock_holder(const std::string& path) {
  auto holder = common::Process::start({.program = "/usr/bin/python3",
                                        .args = {"-c",
                                                 "import fcntl, os, signal, sys\n"
                                                 "fd = os.open(sys.argv[1], os.O_RDONLY)\n"
                                                 "fcntl.flock(fd, fcntl.LOCK_EX)\n"
                                                 "print('locked', flush=True)\n"
                                                 "signal.pause()\n",
                                                 path},
                                        .stdout_mode = common::Stdio::pipe});
  if (!holder) return holder;
  char first = 0;
  auto read = holder->stdout_pipe().read(&first, 1);
  if (!read || *read != 1 || first != 'l') return common::Error{"the holder did not lock " + path};
  return holder;
}

// Polls `condition` until it holds or `limit` has passed; answers whether it held.
template <class Condition>
bool eventually(Condition condition, std::chrono::seconds limit = std::chrono::seconds(20)) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace test_support
