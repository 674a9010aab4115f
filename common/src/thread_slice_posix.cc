#include "thread_slice.h"

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#endif

namespace common {
namespace {

#ifdef __linux__
// The kernel's struct sched_attr (first version); glibc declares neither it nor a wrapper.
struct SchedAttr {
  uint32_t size;
  uint32_t sched_policy;
  uint64_t sched_flags;
  int32_t sched_nice;
  uint32_t sched_priority;
  uint64_t sched_runtime;
  uint64_t sched_deadline;
  uint64_t sched_period;
};

// A key, a click or a frame takes the page a few milliseconds; a slice of 1 ms lets each wake-up
// run at once instead of waiting behind every busy thread's 3 ms.
constexpr uint64_t kShortSliceNs = 1'000'000;

void set_slice(uint64_t nanoseconds) {
  constexpr uint64_t kKeepPolicy = 0x08;  // SCHED_FLAG_KEEP_POLICY
  SchedAttr attr{};
  attr.size = sizeof attr;
  attr.sched_flags = kKeepPolicy;
  attr.sched_nice = getpriority(PRIO_PROCESS, 0);  // this thread's, unchanged
  attr.sched_runtime = nanoseconds;                 // 0: the system's slice
  // Kernels before 6.12 ignore the slice; a real-time thread refuses the call: either way the
  // thread runs as before.
  syscall(SYS_sched_setattr, 0, &attr, 0);
}
#endif

}  // namespace

void use_short_slice() {
#ifdef __linux__
  set_slice(kShortSliceNs);
#endif
}

void use_default_slice() {
#ifdef __linux__
  set_slice(0);
#endif
}

}  // namespace common
