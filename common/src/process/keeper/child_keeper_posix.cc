#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "process/keeper/child_keeper.h"
#include "files/file_descriptor.h"
#include "process/keeper/keeper_state_posix.h"
#include "text/os_error.h"

namespace common {

const char kKeeperName[] = "korrin_keeper";

namespace keeper {

KeeperState& state() {
  static auto* keeping = new KeeperState;  // never destroyed: any thread may start a child
  return *keeping;
}

void reap_lingering(KeeperState& keeping) {
  std::erase_if(keeping.lingering, [&keeping](int pid) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == 0) return false;
    keeping.keepers.erase(pid);
    return true;
  });
}

void forget(int pid) {
  auto& keeping = state();
  std::lock_guard lock(keeping.mutex);
  keeping.keepers.erase(pid);
}

}  // namespace keeper

Status keep_children(const std::string& keeper) {
  if (::access(keeper.c_str(), X_OK) != 0) return Error{last_os_error_text()};
  int life[2], done[2];
  if (::pipe2(life, O_CLOEXEC) != 0) return Error{last_os_error_text()};
  FileDescriptor life_read(life[0]), life_write(life[1]);
  if (::pipe2(done, O_CLOEXEC) != 0) return Error{last_os_error_text()};
  auto& keeping = keeper::state();
  std::lock_guard lock(keeping.mutex);
  keeping.program = keeper;
  // Keepers started before, by this program or by the one it was forked from, are not waited for.
  keeping.keepers.clear();
  keeping.lingering.clear();
  keeping.longest_grace = {};
  keeping.life_read = std::move(life_read);
  keeping.life_write = std::move(life_write);
  keeping.done_read = FileDescriptor(done[0]);
  keeping.done_write = FileDescriptor(done[1]);
  return Ok{};
}

namespace {

// Waits until `done` is readable: the end of file of a pipe no keeper holds any longer, or a
// keeper's pidfd once it has ended. At most until `deadline`.
bool all_ended(int done, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd watched{done, POLLIN, 0};
    const int ready = ::poll(&watched, 1, static_cast<int>(std::max<long long>(0, left.count())));
    if (ready < 0 && errno == EINTR) continue;
    // Nobody writes: an event is the end of file, once the last keeper has gone.
    return ready > 0;
  }
}

// How long past the longest grace the keepers are given to end their trees before each is killed.
constexpr std::chrono::milliseconds kEndMargin{1000};

}  // namespace

bool end_kept_children(std::chrono::milliseconds limit) {
  const auto now = std::chrono::steady_clock::now();
  const auto deadline = now + limit;
  auto& keeping = keeper::state();
  int done = -1;
  std::chrono::milliseconds grace{0};
  {
    std::lock_guard lock(keeping.mutex);
    if (keeping.ended || keeping.program.empty()) return true;
    keeping.ended = true;
    for (FileDescriptor* fd : {&keeping.life_write, &keeping.life_read, &keeping.done_write}) {
      fd->reset();
    }
    done = keeping.done_read.get();
    grace = keeping.longest_grace;
  }
  if (all_ended(done, std::min(deadline, now + grace + kEndMargin))) return true;
  // A keeper that has not ended by now (stopped, or waiting for what cannot be signalled) is
  // killed: as its namespace's init, it takes its tree with it. Its pidfd is readable once the
  // kernel has ended every process of the namespace, which comes after its descriptors close.
  std::vector<FileDescriptor> killed;
  {
    std::lock_guard lock(keeping.mutex);
    for (const auto& [pid, handle] : keeping.keepers) {
      (void)::syscall(SYS_pidfd_send_signal, handle.get(), SIGKILL, nullptr, 0);
      killed.emplace_back(::fcntl(handle.get(), F_DUPFD_CLOEXEC, 0));
    }
  }
  for (const auto& keeper : killed) {
    if (keeper.is_open() && !all_ended(keeper.get(), deadline)) return false;
  }
  return all_ended(done, deadline);
}

}  // namespace common
