/*
 * Tests dispatch_command and run_command against the command table, using fake replies that count
 * answers. Every call must be answered exactly once. Unknown names are rejected before the pool or
 * any thread is touched, and parameters are read and checked before a body runs. Thrown exceptions
 * become rejection texts, and tool runs go to threads of their own so that quick commands still
 * reach the pool. A Runtime pairs a real asio pool with a recorder of run threads, and answer_of
 * waits for both before reading what was answered.
 */
#include "main/dispatch.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <asio/thread_pool.hpp>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "commands/bodies.h"
#include "main/command_table.h"
#include "main/fake_reply.h"
#include "support/fake_window.h"

namespace korrin {
namespace {

using testing::Answers;
using testing::FakeReply;
using testing::FakeWindow;

// A pool and the threads of the tool runs, which the test waits for.
struct Runtime {
  explicit Runtime(std::size_t workers) : pool(workers) {}
  // The pool is joined first, so any task that starts a thread has already recorded it before the
  // threads are joined under the lock.
  void join() {
    pool.join();
    std::lock_guard lock(mutex);
    for (auto& thread : threads) thread.join();
    threads.clear();
  }

  asio::thread_pool pool;
  std::mutex mutex;
  std::vector<std::thread> threads;
  // Declared after pool, mutex and threads, which members initialise first, so the lambda's
  // captures already exist. Each tool run's work is started on a new thread and kept for join.
  TaskRuntime tasks{pool, [this](std::function<void()> work) {
                      std::lock_guard lock(mutex);
                      threads.emplace_back(std::move(work));
                    }};
};

class DispatchTest : public ::testing::Test {
 protected:
  // The reply writes into the answers shared with the test, and the app points into the fixture
  // window, so a body's effects can be read after the call.
  shell::Call make_call(std::string command, std::string payload,
                        std::shared_ptr<Answers> answers) {
    shell::Call call;
    call.command = std::move(command);
    call.payload_json = std::move(payload);
    call.window = window_;
    call.app = &window_->app_;
    call.reply = std::make_unique<FakeReply>(std::move(answers));
    return call;
  }

  // Dispatches one call, waits for its task and gives its only answer.
  std::string answer_of(std::string command, std::string payload, bool* resolved = nullptr) {
    auto answers = std::make_shared<Answers>();
    {
      // Scoped so the runtime is joined and destroyed before the answers are read.
      Runtime runtime(2);
      dispatch_command(make_call(std::move(command), std::move(payload), answers), runtime.tasks);
      runtime.join();
    }
    EXPECT_EQ(answers->total(), 1);
    if (resolved != nullptr) *resolved = answers->resolved == 1;
    return answers->last;
  }

  std::shared_ptr<FakeWindow> window_ = std::make_shared<FakeWindow>();
};

TEST_F(DispatchTest, UnknownAndNearMissNamesAreRejectedAtOnce) {
  // Near misses differ only in case, surrounding space, a prefix or underscores, and include the
  // empty name.
  const char* names[] = {"Packer", "packer ", " packer", "pack", "get_theme", "", "getThemes"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    auto answers = std::make_shared<Answers>();
    asio::thread_pool pool(1);
    // With the pool stopped, anything posted would never run, and the spawner fails the test if a
    // thread is asked for.
    pool.stop();  // nothing may reach the pool
    dispatch_command(make_call(name, "{}", answers),
                     {pool, [](std::function<void()>) { FAIL() << "no thread may start"; }});
    EXPECT_EQ(answers->rejected, 1);
    // The rejection text is itself a JSON string.
    EXPECT_EQ(answers->last, fmt::format("\"command {} not found\"", name));
  }
}

TEST_F(DispatchTest, EveryCommandIsInTheTable) {
  const char* names[] = {"packer",
                         "trimlet",
                         "builder",
                         "package",
                         "exporter",
                         "get_themes",
                         "get_repoes",
                         "run_server",
                         "get_packages",
                         "update_title",
                         "create_theme",
                         "get_server_list",
                         "get_trimlet_lists",
                         "save_trimlet_lists",
                         "get_server_configs",
                         "list_runs"};
  // Matching the table's size as well rules out commands beyond this list.
  EXPECT_EQ(commands().size(), std::size(names));
  for (const char* name : names) EXPECT_NE(find_command(name), nullptr) << name;
}

TEST_F(DispatchTest, ParametersAreReadInOrderBeforeTheBody) {
  struct Case {
    const char* command;
    const char* payload;
    const char* want;
  };
  // Only the first bad parameter is reported. Key lookup is case-sensitive, so "Path" does not
  // count, and iList is checked before the mistyped pList. A payload that is not an object, or not
  // JSON, is refused before any parameter is read.
  const Case cases[] = {
      {"update_title", R"({"app":1})",
       "invalid args `title` for command `update_title`: command update_title missing required key "
       "title"},
      {"get_repoes", R"({"path":null})",
       "invalid args `path` for command `get_repoes`: invalid type: null, expected a string"},
      {"get_packages", R"({"theme":5})",
       "invalid args `theme` for command `get_packages`: invalid type: integer `5`, expected a "
       "string"},
      {"get_server_list", R"({"Path":"x"})",
       "invalid args `path` for command `get_server_list`: command get_server_list missing "
       "required key path"},
      {"save_trimlet_lists", R"({})",
       "invalid args `system` for command `save_trimlet_lists`: command save_trimlet_lists missing "
       "required key system"},
      {"save_trimlet_lists", R"({"pBoot":1,"pList":"","iList":"","system":"i"})",
       "invalid args `pBoot` for command `save_trimlet_lists`: invalid type: integer `1`, expected "
       "a string"},
      {"save_trimlet_lists", R"({"system":"i","pList":[]})",
       "invalid args `iList` for command `save_trimlet_lists`: command save_trimlet_lists missing "
       "required key iList"},
      {"get_server_configs", R"({"path":"x"})",
       "invalid args `server` for command `get_server_configs`: command get_server_configs missing "
       "required key server"},
      {"packer", R"({})",
       "invalid args `args` for command `packer`: command packer missing required key args"},
      {"run_server", R"({"args":null})",
       "invalid args `args` for command `run_server`: invalid type: null, expected struct "
       "ServerArgs"},
      {"exporter", R"({"args":{}})",
       "invalid args `args` for command `exporter`: missing field `host`"},
      {"create_theme", R"({"args":["p","n","pr",[1],true]})",
       "invalid args `args` for command `create_theme`: invalid type: integer `1`, expected a "
       "string"},
      {"get_repoes", "[1,2]", "invalid payload for command `get_repoes`: expected a JSON object"},
      {"get_repoes", "{", "invalid payload for command `get_repoes`: not JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.payload);
    bool resolved = true;
    // The expected answer is the message text encoded as a JSON string.
    EXPECT_EQ(answer_of(c.command, c.payload, &resolved), nlohmann::ordered_json(c.want).dump());
    EXPECT_FALSE(resolved);
  }
  EXPECT_TRUE(window_->events().empty()) << "no body may have run";
  EXPECT_TRUE(window_->titles().empty());
}

TEST_F(DispatchTest, PayloadIgnoredWhenNothingIsRead) {
  // Both commands are asserted not to read their payload, so invalid JSON must give the same
  // answer as a valid object.
  ASSERT_FALSE(find_command("get_themes")->reads_payload);
  ASSERT_FALSE(find_command("get_trimlet_lists")->reads_payload);
  // Whatever the body answers, it answers the same whatever the payload holds.
  EXPECT_EQ(answer_of("get_themes", "not json at all"), answer_of("get_themes", R"({"x":1})"));
}

// Bodies that stand in for real ones, each giving one kind of outcome.
Answer throws_not_built(const TaskInput&) {
  throw api::NotBuilt{"packer"};
}
Answer throws_failure(const TaskInput&) {
  throw std::runtime_error("disk on fire");
}
Answer throws_other(const TaskInput&) {
  throw 42;
}
Answer echoes_payload(const TaskInput& input) {
  // Answers the payload's "title", or "none" when there is none.
  return resolve_with(input.payload.value("title", nlohmann::ordered_json("none")));
}
Answer needs_window(const TaskInput& input) {
  input.calling_window().set_title("x");
  return resolve_with(nullptr);
}

TEST_F(DispatchTest, EveryTaskOutcomeBecomesOneAnswer) {
  struct Case {
    Command command;
    const char* payload;
    bool want_resolved;
    const char* want;
  };
  // A Command here is a name, whether it reads the payload, and its body. A NotBuilt throw gives
  // the not-built text, other exceptions add their message after "failed: ", and a non-exception
  // throw gives bare "failed". With duplicate keys the last "title" wins, and a null payload still
  // resolves.
  const Case cases[] = {
      {{"packer", true, throws_not_built},
       "{}",
       false,
       R"("command packer is not built in this version of the program")"},
      {{"get_repoes", true, throws_failure},
       "{}",
       false,
       R"("command get_repoes failed: disk on fire")"},
      {{"get_themes", false, throws_other}, "{}", false, R"("command get_themes failed")"},
      {{"update_title", true, echoes_payload}, R"({"title":"a","title":"b"})", true, R"("b")"},
      {{"update_title", true, echoes_payload}, "null", true, R"("none")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    auto answers = std::make_shared<Answers>();
    auto call = make_call(std::string(c.command.name), c.payload, answers);
    const Answer answer = run_command(c.command, call);
    EXPECT_EQ(answer.resolved, c.want_resolved);
    EXPECT_EQ(answer.json, c.want);
  }

  auto answers = std::make_shared<Answers>();
  auto windowless = make_call("update_title", "{}", answers);
  // Without a window, calling_window fails inside the body, and the call is rejected with that
  // reason.
  windowless.window = nullptr;
  const Answer answer = run_command({"update_title", true, needs_window}, windowless);
  EXPECT_FALSE(answer.resolved);
  EXPECT_EQ(answer.json, R"("command update_title failed: the call has no calling window")");
}

TEST_F(DispatchTest, ConcurrentCallsAreEachAnsweredOnce) {
  // 200 calls from four threads cycle through four commands by n % 4. The "unrelated" key leaves
  // every known command missing a required key, and "nope" is unknown, so every call is rejected
  // once.
  constexpr int kCallers = 4;
  constexpr int kCallsEach = 50;
  std::vector<std::shared_ptr<Answers>> all(kCallers * kCallsEach);
  for (auto& answers : all) answers = std::make_shared<Answers>();
  {
    Runtime runtime(4);
    std::vector<std::thread> callers;
    for (int t = 0; t < kCallers; ++t) {
      callers.emplace_back([&, t] {
        for (int i = 0; i < kCallsEach; ++i) {
          const int n = t * kCallsEach + i;
          const char* command = n % 4 == 0   ? "get_repoes"
                                : n % 4 == 1 ? "run_server"
                                : n % 4 == 2 ? "exporter"
                                             : "nope";
          dispatch_command(make_call(command, R"({"unrelated":true})", all[n]), runtime.tasks);
        }
      });
    }
    for (auto& caller : callers) caller.join();
    runtime.join();
  }
  for (std::size_t n = 0; n < all.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(all[n]->rejected, 1);
    EXPECT_EQ(all[n]->resolved, 0);
  }
  EXPECT_EQ(
      all[0]->last,
      R"("invalid args `path` for command `get_repoes`: command get_repoes missing required key path")");
  EXPECT_EQ(all[3]->last, R"("command nope not found")");
}

// The commands whose runs go to a thread of their own rather than to the pool.
constexpr const char* kToolCommands[] = {"packer",  "trimlet",  "builder",
                                         "package", "exporter", "create_theme"};

// However many tool runs are in progress, a quick command is answered by a free worker.
TEST_F(DispatchTest, ToolRunsNeverHoldTheWorkersOfQuickCommands) {
  asio::thread_pool pool(1);
  std::vector<std::function<void()>> runs_in_progress;
  // A pool of one worker, with a spawner that only stores each run's work, so all 60 tool runs
  // stay in progress.
  const TaskRuntime runtime{
      pool, [&](std::function<void()> work) { runs_in_progress.push_back(std::move(work)); }};
  std::vector<std::shared_ptr<Answers>> tool_answers;
  for (int round = 0; round < 10; ++round) {
    for (const char* name : kToolCommands) {
      tool_answers.push_back(std::make_shared<Answers>());
      dispatch_command(make_call(name, "{}", tool_answers.back()), runtime);
    }
  }
  auto title = std::make_shared<Answers>();
  auto themes = std::make_shared<Answers>();
  dispatch_command(make_call("update_title", R"({"title":"busy"})", title), runtime);
  dispatch_command(make_call("get_themes", "{}", themes), runtime);
  // Both quick commands are answered while every tool run is still pending.
  pool.join();
  EXPECT_EQ(title->resolved, 1);
  EXPECT_EQ(themes->total(), 1);
  EXPECT_EQ(window_->titles(), std::vector<std::string>{"busy"});

  // Each tool call stored one run and answered nothing yet.
  ASSERT_EQ(runs_in_progress.size(), tool_answers.size());
  for (auto& answers : tool_answers) EXPECT_EQ(answers->total(), 0);
  for (auto& run : runs_in_progress) run();
  // The missing "args" is found only when the stored run executes, so parameters of tool commands
  // are read on the run's thread.
  for (auto& answers : tool_answers) EXPECT_EQ(answers->rejected, 1);  // no `args`
}

// Without the tool folder every run fails at once with its one event, which names the run given.
TEST_F(DispatchTest, EventsOfAToolRunNameTheRunOfTheCall) {
  // Without a tool folder each run fails at once with one event. The answer itself is "null" and
  // resolved, and the "run" number is echoed into the event only when the payload gives one.
  // 9,007,199,254,740,993 is 2^53 + 1, which a double cannot hold, so it must arrive exact.
  const std::string packer = R"(["t","","","","","","/x",false,false,false,true,false])";
  const std::string builder = R"(["h","u","p","/i","all","d","b",false,false,false,"*C"])";
  struct Case {
    std::string command;
    std::string payload;
    std::string want;
  };
  const Case cases[] = {
      {"packer", R"({"args":)" + packer + R"(,"run":7})",
       R"({"update":false,"error":false,"message":"Error: Could not find directory\n","run":7})"},
      {"builder", R"({"run":9007199254740993,"args":)" + builder + "}",
       R"({"update":false,"error":false,"message":"Error: Could not find directory\n",)"
       R"("run":9007199254740993})"},
      {"packer", R"({"args":)" + packer + "}",
       R"({"update":false,"error":false,"message":"Error: Could not find directory\n"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payload);
    window_->clear_events();
    bool resolved = false;
    EXPECT_EQ(answer_of(c.command, c.payload, &resolved), "null");
    EXPECT_TRUE(resolved);
    EXPECT_EQ(window_->payloads(), std::vector<std::string>{c.want});
  }
}

// A numbered run is listed for its window with its log, once ended too; an unnumbered one is not.
TEST_F(DispatchTest, ListRunsAnswersTheNumberedRunsOfTheCallingWindow) {
  const std::string packer = R"(["t","","","","","","/x",false,false,false,true,false])";
  // A new window on the same app is swapped in, so its run list starts empty. It is swapped back
  // afterwards to restore the fixture's window.
  auto book_window = std::make_shared<testing::FakeWindow>("listed", window_->app_);
  std::swap(window_, book_window);
  EXPECT_EQ(answer_of("list_runs", "{}"), "[]");
  EXPECT_EQ(answer_of("packer", R"({"args":)" + packer + "}"), "null");
  EXPECT_EQ(answer_of("packer", R"({"args":)" + packer + R"(,"run":11})"), "null");
  // Only run 11 is listed, with "running" false once it has ended. The last log line is empty
  // because the message ended with a newline.
  EXPECT_EQ(
      answer_of("list_runs", R"({"ignored":1})"),
      R"([{"run":11,"tool":"theme","command":"packer","args":)" + packer +
          R"(,"running":false,"log":{"dropped":0,"lines":["Error: Could not find directory",""]}}])");
  std::swap(window_, book_window);
}

TEST_F(DispatchTest, ARunThatIsNoNumberIsRefusedBeforeTheBody) {
  const std::string args = R"("args":["t","","","","","","/x",false,false,false,true,false])";
  struct Case {
    const char* run;
    const char* want;
  };
  // "run" must be an unsigned 64-bit integer, so negatives, fractions, strings and null are
  // refused with their own texts.
  const Case cases[] = {
      {"-1", "invalid value: integer `-1`, expected u64"},
      {"1.5", "invalid type: floating point `1.5`, expected u64"},
      {"\"7\"", "invalid type: string \"7\", expected u64"},
      {"null", "invalid type: null, expected u64"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.run);
    bool resolved = true;
    EXPECT_EQ(
        answer_of("packer", "{" + args + R"(,"run":)" + c.run + "}", &resolved),
        nlohmann::ordered_json(std::string("invalid args `run` for command `packer`: ") + c.want)
            .dump());
    EXPECT_FALSE(resolved);
  }
  EXPECT_TRUE(window_->events().empty());
}

TEST_F(DispatchTest, AToolRunWithoutAThreadIsRejectedOnce) {
  asio::thread_pool pool(1);
  // A spawner that cannot start a thread: the call is rejected once, and the text begins with the
  // thrown error's message.
  const TaskRuntime runtime{pool, [](std::function<void()>) {
                              throw std::system_error(
                                  std::make_error_code(std::errc::resource_unavailable_try_again),
                                  "no thread");
                            }};
  auto answers = std::make_shared<Answers>();
  dispatch_command(make_call("packer", R"({"args":{}})", answers), runtime);
  pool.join();
  EXPECT_EQ(answers->rejected, 1);
  EXPECT_EQ(answers->total(), 1);
  EXPECT_TRUE(answers->last.starts_with(R"("command packer failed: no thread)")) << answers->last;
}

}  // namespace
}  // namespace korrin
