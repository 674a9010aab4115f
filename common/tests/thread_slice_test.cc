#include "thread_slice.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <thread>

namespace {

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

SchedAttr attributes() {
  SchedAttr attr{};
  syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0);
  return attr;
}

uint64_t slice() { return attributes().sched_runtime; }

// Runs `body` on a thread of its own, so that what it sets leaves the test's thread as it was.
template <typename Body>
void on_own_thread(Body body) {
  std::thread(body).join();
}

TEST(ThreadSliceTest, PassesToTheThreadsItStartsUntilOneAsksForTheSystemsSlice) {
  on_own_thread([] {
    const uint64_t system = slice();
    common::use_short_slice();
    const uint64_t shortened = slice();
    if (shortened == system) GTEST_SKIP() << "this kernel keeps no slice per thread";
    EXPECT_LT(shortened, system);
    uint64_t inherited = 0;
    uint64_t restored = 0;
    on_own_thread([&] {
      inherited = slice();
      common::use_default_slice();
      restored = slice();
    });
    EXPECT_EQ(inherited, shortened);
    EXPECT_EQ(restored, system);
    EXPECT_EQ(slice(), shortened);  // the starter keeps its own
  });
}

TEST(ThreadSliceTest, KeepsTheNiceValueTheProgramWasStartedWith) {
  on_own_thread([] {
    // Raising it back would need privilege: a call that reset it would change nothing at all.
    ASSERT_EQ(setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 7), 0);
    const uint64_t system = slice();
    common::use_short_slice();
    if (slice() == system) GTEST_SKIP() << "this kernel keeps no slice per thread";
    EXPECT_EQ(attributes().sched_nice, 7);
    common::use_default_slice();
    EXPECT_EQ(slice(), system);
    EXPECT_EQ(attributes().sched_nice, 7);
  });
}

}  // namespace
