/*
 * Tests RunBook, which keeps each window's runs with their logs. begin registers a RunStart for a
 * window and returns either an error message or a handle. The handle's emit forwards every event
 * to the window and also feeds the run's log. An ending event, or resetting the handle, ends the
 * run. The tests cover what ends a run according to its traits, the rule of one run per command in
 * a window and its exceptions, which runs list keeps, and forget.
 */
#include "runs/run_book.h"

#include <gtest/gtest.h>

#include "support/fake_window.h"

namespace korrin::runs {
namespace {

using Json = nlohmann::ordered_json;
using testing::FakeWindow;

// args carry the run number, so each listed run's args can be told apart.
RunStart start_of(std::uint64_t run, std::string command, RunTraits traits) {
  return {.run = run,
          .command = std::move(command),
          .args = Json{{"a", run}},
          .traits = std::move(traits)};
}

// Builds a status payload as JSON text, the form emit takes. update true makes it a replacement in
// the run's log.
std::string status(bool update, std::string message) {
  return Json{{"update", update}, {"error", false}, {"message", std::move(message)}}.dump();
}

Json lines(std::initializer_list<const char*> texts) {
  Json all = Json::array();
  for (const char* text : texts) all.push_back(text);
  // The snapshot shape a RunLog gives when no lines were dropped.
  return Json{{"dropped", 0}, {"lines", all}};
}

TEST(RunBookTest, ARunIsListedWithItsLogAndEndsOnItsEndingEvent) {
  RunBook book;
  FakeWindow window;
  auto logged = book.begin(window, start_of(7, "packer", {.tool = "theme"}));
  ASSERT_TRUE(logged);
  (*logged)->emit("theme-status", status(false, "one\ntw"));
  (*logged)->emit("theme-status", status(true, "two\n"));
  EXPECT_EQ(window.events().size(), 2u);  // every event still reaches the window

  // list takes a window label; the FakeWindow here is listed under "main". Its log reads one, two,
  // "" because the replacement "two\n" took the place of the partial line "tw".
  const Json running = book.list("main");
  ASSERT_EQ(running.size(), 1u);
  EXPECT_EQ(running[0].dump(), Json({{"run", 7},
                                     {"tool", "theme"},
                                     {"command", "packer"},
                                     {"args", {{"a", 7}}},
                                     {"running", true},
                                     {"log", lines({"one", "two", ""})}})
                                   .dump());
  EXPECT_TRUE(book.list("server-1").empty());

  (*logged)->emit("theme-error", status(false, "Error: x\n"));
  // With these traits, "theme-error" ends the run, and its message still goes into the log first.
  const Json ended = book.list("main");
  EXPECT_FALSE(ended[0]["running"].get<bool>());
  EXPECT_EQ(ended[0]["log"], lines({"one", "two", "Error: x", ""}));
}

TEST(RunBookTest, WhatEndsARunFollowsItsTool) {
  struct Case {
    const char* event;
    bool error_ends_run;
    bool want_running;
  };
  // The cases show three rules: a "-done" event ends a run, a "-error" event ends one only when
  // error_ends_run is set, and a "-status" event does not.
  const Case cases[] = {
      {"exporter-error", false, true},
      {"exporter-done", false, false},
      {"theme-error", true, false},
      {"theme-status", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event);
    RunBook book;
    FakeWindow window;
    auto logged =
        book.begin(window, start_of(1, "x", {.tool = "t", .error_ends_run = c.error_ends_run}));
    (*logged)->emit(c.event, status(false, "m"));
    EXPECT_EQ(book.list("main")[0]["running"].get<bool>(), c.want_running);
  }
}

TEST(RunBookTest, ASecondRunOfACommandWaitsForTheFirstInItsWindow) {
  RunBook book;
  FakeWindow main_window;
  testing::FakeApp app;
  FakeWindow other("other", app);
  auto first = book.begin(main_window, start_of(1, "packer", {.tool = "theme"}));
  ASSERT_TRUE(first);

  // The same command in the same window is refused while the first handle is alive.
  auto second = book.begin(main_window, start_of(2, "packer", {.tool = "theme"}));
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error(),
            "command packer is running already in this window: it can start again once its run "
            "has ended");
  // The refusal is per window and per command. Runs with single = false may run side by side, as
  // runs 5 and 6 show.
  EXPECT_TRUE(book.begin(other, start_of(3, "packer", {.tool = "theme"})));
  EXPECT_TRUE(book.begin(main_window, start_of(4, "trimlet", {.tool = "trimlet"})));
  EXPECT_TRUE(book.begin(main_window, start_of(5, "server", {.tool = "s", .single = false})));
  EXPECT_TRUE(book.begin(main_window, start_of(6, "server", {.tool = "s", .single = false})));

  // Dropping the handle ends the run, which frees the command for run 7.
  first->reset();  // the body returned without an ending event
  EXPECT_TRUE(book.begin(main_window, start_of(7, "packer", {.tool = "theme"})));
}

TEST(RunBookTest, AWindowKeepsItsRunsInProgressAndTheLastEndedOfEachTool) {
  RunBook book;
  FakeWindow window;
  auto run_of = [&](std::uint64_t run, const char* command, const char* tool) {
    return std::move(book.begin(window, start_of(run, command, {.tool = tool}))).value();
  };
  // Runs 1 and 2 end as soon as they begin, run 3 stays in progress, and run 4 ends under another
  // tool.
  run_of(1, "builder", "kilnery").reset();
  run_of(2, "package", "kilnery").reset();
  auto going = run_of(3, "builder", "kilnery");
  run_of(4, "packer", "theme").reset();

  std::vector<std::uint64_t> listed;
  for (const auto& run : book.list("main")) listed.push_back(run["run"].get<std::uint64_t>());
  // Run 1 is gone because run 2 became the last ended kilnery run. Run 3 is in progress and run 4
  // is the last ended theme run.
  EXPECT_EQ(listed, (std::vector<std::uint64_t>{2, 3, 4}));

  going.reset();
  listed.clear();
  for (const auto& run : book.list("main")) listed.push_back(run["run"].get<std::uint64_t>());
  // Once ended, run 3 replaces run 2 as kilnery's last ended run.
  EXPECT_EQ(listed, (std::vector<std::uint64_t>{3, 4}));

  // forget drops every run the book held for that window label.
  book.forget("main");
  EXPECT_TRUE(book.list("main").empty());
}

}  // namespace
}  // namespace korrin::runs
