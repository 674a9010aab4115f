#include "process/command_interpreter.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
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

[[noreturn]] void fail(const char* why) {
  std::fputs(why, stderr);
  std::exit(1);
}

}  // namespace

TEST(CommandInterpreter, EndingWaitsForTheCommandBeingStartedAndEndsIt) {
  in_own_process([] {
    common::starting_command();
    std::atomic<bool> ended = false;
    std::thread stopper([&ended] {
      common::end_commands();
      ended = true;
    });
    while (!common::commands_are_ending()) std::this_thread::yield();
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
