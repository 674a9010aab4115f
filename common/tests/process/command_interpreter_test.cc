#include "process/command_interpreter.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "process/running_command.h"

namespace {

// Each case ends commands for good, so it runs in a process of its own.
void in_own_process(void (*body)()) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        body();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// Whether the thread `id` of this process is asleep, waiting.
bool is_sleeping(int id) {
  std::ifstream in("/proc/self/task/" + std::to_string(id) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto state = stat.rfind(") ");
  return state != std::string::npos && stat.compare(state + 2, 1, "S") == 0;
}

[[noreturn]] void fail(const char* why) {
  std::fputs(why, stderr);
  std::exit(1);
}

}  // namespace

TEST(CommandInterpreter, EndingWaitsForTheCommandBeingStartedAndEndsIt) {
  in_own_process([] {
    common::starting_command();
    std::atomic<bool> ended = false;
    std::atomic<int> stopper_id = 0;
    std::thread stopper([&ended, &stopper_id] {
      stopper_id = static_cast<int>(::gettid());
      common::end_commands();
      ended = true;
    });
    // Once ending has begun, the stopper either returns or goes to sleep waiting for the child.
    while (!common::commands_are_ending()) std::this_thread::yield();
    while (!ended && !is_sleeping(stopper_id)) std::this_thread::yield();
    if (ended) fail("end_commands returned before the child being started was known\n");

    auto child = common::Process::start({.program = "sleep", .args = {"300"}, .own_group = true});
    if (!child) fail("sleep could not be started\n");
    common::remember_running_command(*child);
    stopper.join();
    (void)child->wait();
    if (child->ending_signal() != SIGKILL) fail("the child was not ended\n");
  });
}

TEST(CommandInterpreter, AFailedStartDoesNotHoldEndingBack) {
  in_own_process([] {
    common::starting_command();
    common::command_not_started();
    common::end_commands();
  });
}
