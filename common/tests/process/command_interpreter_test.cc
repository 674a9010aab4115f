/*
 * Tests how end_commands cancels commands. A command marked as starting holds ending back until it
 * is remembered or command_not_started is called, and after ending, run_command answers cancelled
 * without starting anything. Because ending lasts for the whole process, each case runs in a
 * death-test child that must exit with 0, while fail prints why and exits with 1.
 */
#include "process/command_interpreter.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <thread>

#include "process/running_command.h"

namespace {

// Each case ends commands for good, so it runs in a process of its own.
void in_own_process(void (*body)()) {
  // The threadsafe style re-executes the test binary for the death test instead of forking a
  // process that already has threads.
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
  // The state letter follows the last ") ", which closes the thread's name; rfind is used because
  // the name itself may contain those characters.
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
    if (!common::starting_command()) fail("the command could not be marked\n");
    std::atomic<bool> ended = false;
    std::atomic<int> stopper_id = 0;
    std::thread stopper([&ended, &stopper_id] {
      stopper_id = static_cast<int>(::gettid());
      common::end_commands();
      ended = true;
    });
    // Once ending has begun, the stopper either returns or goes to sleep waiting for the child.
    while (!common::commands_are_cancelled()) std::this_thread::yield();
    while (!ended && !is_sleeping(stopper_id)) std::this_thread::yield();
    if (ended) fail("end_commands returned before the child being started was known\n");

    auto child = common::Process::start({.program = "sleep", .args = {"300"}, .own_group = true});
    if (!child) fail("sleep could not be started\n");
    // Remembering the child lets the waiting stopper kill it and return, and only then can the
    // join below finish.
    common::remember_running_command(*child);
    stopper.join();
    (void)child->wait();
    if (child->ending_signal() != SIGKILL) fail("the child was not ended\n");
  });
}

TEST(CommandInterpreter, AFailedStartDoesNotHoldEndingBack) {
  in_own_process([] {
    if (!common::starting_command()) fail("the command could not be marked\n");
    // Unmarking the start lets end_commands return without waiting for a child.
    common::command_not_started();
    common::end_commands();
  });
}

// The run being ended answers at once, and so does every later one, without starting anything.
TEST(CommandInterpreter, EndingUnwindsTheRunningCommandAndCancelsLaterOnes) {
  in_own_process([] {
    const std::string started =
        std::filesystem::temp_directory_path() / ("korrin-started-" + std::to_string(::getpid()));
    auto running = std::async(std::launch::async, [&started] {
      // The shell creates the marker file named by $0 and then becomes sleep, so the marker proves
      // the command is running.
      return common::run_command({"sh", "-c", ": > \"$0\"; exec sleep 300", started});
    });
    while (!std::filesystem::exists(started)) std::this_thread::yield();
    // The marker is removed so that the later run would recreate it if it were ever started.
    std::filesystem::remove(started);
    common::end_commands();
    const auto ended = running.get();
    if (!ended || ended->how != common::command_ending::kind::cancelled) fail("not cancelled\n");
    const auto later = common::run_command({"sh", "-c", ": > \"$0\"", started});
    if (!later || later->how != common::command_ending::kind::cancelled) fail("not cancelled\n");
    if (std::filesystem::exists(started)) fail("a command started after the end\n");
  });
}
