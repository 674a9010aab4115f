#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "commands/servers/run_server.h"
#include "commands/lists/temp_folder.h"
#include "relay/run_window.h"
#include "commands/servers/server_ends.h"
#include "commands/servers/server_texts.h"
#include "files/files.h"
#include "support/fake_window.h"

namespace korrin {
namespace {

namespace fs = std::filesystem;
using testing::FakeWindow;

// A window whose events wait until the test lets them through, so that the test knows where the
// server's thread is: inside its first event.
class HeldWindow : public FakeWindow {
 public:
  using FakeWindow::FakeWindow;
  void emit(std::string_view event, std::string payload_json) override {
    {
      std::unique_lock lock(mutex_);
      entered_ = true;
      changed_.notify_all();
      changed_.wait(lock, [this] { return released_; });
    }
    FakeWindow::emit(event, std::move(payload_json));
  }
  void wait_until_entered() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return entered_; });
  }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool entered_ = false;
  bool released_ = false;
};

// An application whose windows are fakes; it remembers how each was made and its destroyed
// handler, and can refuse to make them.
class ServerApp : public shell::App {
 public:
  ServerApp() { windows_["main"] = std::make_shared<FakeWindow>("main", *this); }

  common::Result<std::string> resource_dir() override {
    if (resource_dir_.empty()) return common::Error{"Could not find directory"};
    return resource_dir_;
  }
  common::Result<std::shared_ptr<shell::Window>> create_window(
      const shell::WindowOptions& options, std::function<void()> on_destroyed) override {
    std::lock_guard lock(mutex_);
    if (refuse_windows_) {
      refused_labels_.push_back(options.label);
      return common::Error{"no display"};
    }
    auto window = hold_events_ ? std::make_shared<HeldWindow>(options.label, *this)
                               : std::make_shared<FakeWindow>(options.label, *this);
    windows_[options.label] = window;
    created_.push_back({options, std::move(on_destroyed)});
    return std::shared_ptr<shell::Window>(window);
  }
  std::shared_ptr<shell::Window> window(std::string_view label) override {
    std::lock_guard lock(mutex_);
    auto found = windows_.find(std::string(label));
    return found == windows_.end() ? nullptr : found->second;
  }

  struct Created {
    shell::WindowOptions options;
    std::function<void()> on_destroyed;
  };
  std::vector<Created> created() {
    std::lock_guard lock(mutex_);
    return created_;
  }
  FakeWindow& main() { return *windows_["main"]; }
  std::vector<std::shared_ptr<FakeWindow>> windows() {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<FakeWindow>> all;
    for (const auto& [label, window] : windows_) all.push_back(window);
    return all;
  }

  std::shared_ptr<HeldWindow> held(const std::string& label) {
    std::lock_guard lock(mutex_);
    return std::dynamic_pointer_cast<HeldWindow>(windows_.at(label));
  }

  std::string resource_dir_;
  bool refuse_windows_ = false;
  bool hold_events_ = false;
  std::vector<std::string> refused_labels_;

 private:
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<FakeWindow>> windows_;
  std::vector<Created> created_;
};

struct Event {
  std::string window;
  std::string event;
  std::string message;
  bool operator==(const Event&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Event& e) {
  return out << e.window << " " << e.event << " " << nlohmann::json(e.message).dump();
}

bool process_exists(int pid) {
  return fs::exists("/proc/" + std::to_string(pid));
}

// Whether the process is gone, or has ended and waits only to be reaped by its new parent.
bool process_ended(int pid) {
  auto read = common::read_file("/proc/" + std::to_string(pid) + "/stat");
  const std::string stat = read ? *read : "";
  const auto state = stat.rfind(") ");
  return state == std::string::npos || stat.compare(state + 2, 1, "Z") == 0;
}

// Polls `done` for up to ten seconds.
template <typename Check>
bool eventually(Check done) {
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

class ServerRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_.resource_dir_ = temp_ / "program";
    ::setenv("KORRIN_TEST_SERVERS", (temp_ / "servers").c_str(), 1);
  }
  void TearDown() override { wait_for_threads(); }

  void install_hostlet(const std::string& script) {
    const auto path = temp_.write("program/bin/hostlet", "#!/bin/sh\n" + script);
    fs::permissions(path, fs::perms::owner_all);
  }

  // Runs the body with the server's thread kept here, so the test can wait for it.
  // The threads that end a server after its relay are kept here too.
  void start(ServerArgs args) { start_through(app_.main(), std::move(args)); }
  void start_through(shell::Window& window, ServerArgs args) {
    const auto keep = [this](std::function<void()> work) {
      std::lock_guard lock(threads_mutex_);
      threads_.emplace_back([this, work = std::move(work)] {
        work();
        ++threads_ended_;
      });
    };
    api::run_server_with(
        window, args, keep,
        {.pause = std::chrono::milliseconds(0), .out = &out_, .start_thread = keep});
  }
  int threads_started() {
    std::lock_guard lock(threads_mutex_);
    return static_cast<int>(threads_.size());
  }
  void wait_for_threads() {
    std::vector<std::thread> threads;
    {
      std::lock_guard lock(threads_mutex_);
      threads.swap(threads_);
    }
    for (auto& thread : threads) thread.join();
  }
  std::vector<ServerApp::Created> wait_for_windows(std::size_t count) {
    for (int i = 0; i < 500 && app_.created().size() < count; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return app_.created();
  }
  // The events sent through every window, each window's in their order.
  std::vector<Event> events() {
    std::vector<Event> out;
    for (const auto& window : app_.windows()) {
      for (const auto& e : window->events()) out.push_back({window->label(), e.name, e.message});
    }
    return out;
  }
  // The events sent through one window, in their order.
  std::vector<Event> events_of(const std::string& window) {
    auto all = events();
    std::erase_if(all, [&](const Event& e) { return e.window != window; });
    return all;
  }

  ServerArgs args_{.path = " $KORRIN_TEST_SERVERS\t",
                   .server = "web",
                   .config = "dev",
                   .port = 8443,
                   .https = true,
                   .cache = true};
  testing::TempFolder temp_;
  ServerApp app_;
  std::ostringstream out_;
  std::mutex threads_mutex_;
  std::vector<std::thread> threads_;
  std::atomic<int> threads_ended_ = 0;
};

TEST_F(ServerRunTest, ToolOutputGoesToItsOwnWindow) {
  install_hostlet("echo \"args:$*\"\necho oops >&2\n");
  start(args_);
  wait_for_threads();

  const auto created = app_.created();
  ASSERT_EQ(created.size(), 1u);
  const auto& options = created[0].options;
  EXPECT_TRUE(options.label.starts_with("server-")) << options.label;
  EXPECT_EQ(options.page, "servers/server.html");
  EXPECT_EQ(options.title, "Server: web-dev at: https://localhost: 8443");
  EXPECT_EQ(options.width, 1024);
  EXPECT_EQ(options.height, 800);

  const std::vector<Event> want_server = {
      {options.label, "server-status", "args:-f " + (temp_ / "servers") + "/web -s dev -a\n"},
      {options.label, "server-error", "oops\n"},
  };
  EXPECT_EQ(events_of(options.label), want_server);
  const std::vector<Event> want_main = {
      {"main", "server-done", "Server started: web - dev at: https://localhost:8443\n"},
  };
  EXPECT_EQ(events_of("main"), want_main);

  // The tool ended by itself: closing its window does nothing.
  created[0].on_destroyed();
  wait_for_threads();
  EXPECT_EQ(out_.str(), "");
}

TEST_F(ServerRunTest, AnAbsoluteServerFolderStandsForItself) {
  install_hostlet("echo \"args:$*\"\n");
  args_.server = temp_ / "elsewhere/web";
  args_.cache = false;
  start(args_);
  wait_for_threads();
  const auto created = app_.created();
  ASSERT_EQ(created.size(), 1u);
  const std::vector<Event> want = {
      {created[0].options.label, "server-status", "args:-f " + args_.server + " -s dev\n"},
  };
  EXPECT_EQ(events_of(created[0].options.label), want);
}

TEST_F(ServerRunTest, ClosingTheWindowEndsTheServer) {
  install_hostlet("echo up\nexec sleep 30\n");
  args_.cache = false;
  start(args_);
  start(args_);
  const auto created = wait_for_windows(2);
  ASSERT_EQ(created.size(), 2u);
  EXPECT_NE(created[0].options.label, created[1].options.label);

  for (const auto& window : created) {
    const int pid = std::stoi(window.options.label.substr(std::string("server-").size()));
    ASSERT_TRUE(process_exists(pid));
    window.on_destroyed();
    EXPECT_TRUE(eventually([&] { return !process_exists(pid); })) << "the tool is ended and reaped";
  }
  wait_for_threads();  // their output has ended with them
  EXPECT_EQ(out_.str(), "");
}

// Each tool below writes "child {id}" first, of a process of its tree that holds its output open,
// and never ends its output by itself; what it writes to standard error is held meanwhile. The id
// is the one /proc shows here, not the tool's own: the tool runs in a pid namespace of its keeper.
TEST_F(ServerRunTest, ClosingTheWindowEndsTheTreeAndTheRelayAtOnceAndTheThreadEnds) {
  struct Case {
    const char* name;
    std::string script;
  };
  const std::string tell = "read -r id _ < /proc/self/stat; echo \"child $id\"; exec sleep 300";
  const Case cases[] = {
      {"the server still runs", "(" + tell + ") &\nexec sleep 300\n"},
      {"the server has ended by itself", "(" + tell + ") &\nexit 0\n"},
      {"the server floods its error output",
       "(" + tell + ") &\nwhile :; do echo flood; done >&2\n"},
      {"a child left the group and the session",
       "setsid sh -c '" + tell + "' &\nwhile :; do echo flood; done >&2\n"},
  };
  args_.cache = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    install_hostlet(c.script);
    const std::size_t before = app_.created().size();
    start(args_);
    const auto created = wait_for_windows(before + 1);
    ASSERT_EQ(created.size(), before + 1);
    const auto& window = created.back();
    int child = 0;
    ASSERT_TRUE(eventually([&] {
      const auto sent = events_of(window.options.label);
      if (sent.empty()) return false;
      child = std::stoi(sent[0].message.substr(std::string("child ").size()));
      return true;
    }));
    ASSERT_TRUE(process_exists(child));

    window.on_destroyed();
    EXPECT_TRUE(eventually([&] { return process_ended(child); })) << "the child " << child;
    const bool thread_ended = eventually([&] { return threads_ended_ == threads_started(); });
    EXPECT_TRUE(thread_ended) << "the server's thread is still relaying";
    if (!thread_ended) ::kill(child, SIGKILL);  // lets the thread end, so the test can
    wait_for_threads();
    threads_ended_ = 0;
    // What standard error held is dropped, not sent to a window that is gone.
    EXPECT_EQ(events_of(window.options.label).size(), 1u);
  }
  EXPECT_EQ(out_.str(), "");
}

// The window's destroyed handler runs on the main thread, which must never wait for a process:
// ending and reaping the tool are left to the server's thread.
TEST_F(ServerRunTest, TheDestroyedHandlerLeavesTheToolToTheServersThread) {
  install_hostlet("echo up\nexec sleep 300\n");
  app_.hold_events_ = true;
  start(args_);
  const auto created = wait_for_windows(1);
  ASSERT_EQ(created.size(), 1u);
  const std::string& label = created[0].options.label;
  const int pid = std::stoi(label.substr(std::string("server-").size()));
  auto window = app_.held(label);
  window->wait_until_entered();

  created[0].on_destroyed();
  EXPECT_TRUE(process_exists(pid)) << "reaped by the destroyed handler";
  // The program, ending with its last window, waits for this end before it exits.
  EXPECT_FALSE(server::wait_for_server_ends(std::chrono::milliseconds(0)));
  window->release();
  ASSERT_TRUE(server::wait_for_server_ends(std::chrono::seconds(60)));
  EXPECT_FALSE(process_exists(pid)) << "ended and reaped before the wait is over";
  wait_for_threads();
  EXPECT_EQ(events_of(label).size(), 1u);
  EXPECT_EQ(out_.str(), "");
}

TEST_F(ServerRunTest, ToolWithoutAWindowIsStopped) {
  install_hostlet("exec sleep 30\n");
  app_.refuse_windows_ = true;
  start(args_);
  wait_for_threads();
  ASSERT_EQ(app_.refused_labels_.size(), 1u);
  const int pid = std::stoi(app_.refused_labels_[0].substr(std::string("server-").size()));
  EXPECT_FALSE(process_exists(pid));
  auto sent = events();
  std::sort(sent.begin(), sent.end(), [](auto& a, auto& b) { return a.event < b.event; });
  const std::vector<Event> want = {
      {"main", "server-done", "Server started: web - dev at: https://localhost:8443\n"},
      {"main", "server-error", "Error: no display\n"},
  };
  EXPECT_EQ(sent, want);
}

TEST_F(ServerRunTest, FailuresBeforeTheWindowReachTheServerView) {
  // No tool in the tool folder: the view still hears that the run is over, then why.
  start(args_);
  wait_for_threads();
  auto sent = events();
  std::sort(sent.begin(), sent.end(), [](auto& a, auto& b) { return a.event < b.event; });
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].event, "server-done");
  EXPECT_EQ(sent[1].event, "server-error");
  EXPECT_TRUE(sent[1].message.starts_with("Error: ") && sent[1].message.ends_with("\n"))
      << sent[1].message;
  EXPECT_TRUE(app_.created().empty());

  struct Case {
    const char* name;
    std::string path;
    std::string resource_dir;
    std::string want_error_start;
  };
  ::unsetenv("KORRIN_TEST_UNSET");
  const Case cases[] = {
      {"path cannot be expanded", "$KORRIN_TEST_UNSET/x", temp_ / "program", "Error: "},
      {"no resource folder", "/srv", "", "Error: Could not find directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app_.main().clear_events();
    app_.resource_dir_ = c.resource_dir;
    args_.path = c.path;
    start(args_);
    EXPECT_TRUE(threads_.empty()) << "no thread starts";
    sent = events();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].window, "main");
    EXPECT_EQ(sent[0].event, "server-error");
    EXPECT_TRUE(sent[0].message.starts_with(c.want_error_start)) << sent[0].message;
  }
}

// The failure the server's thread reports later names the run of the call, as its start did.
TEST_F(ServerRunTest, TheThreadsFailureNamesTheRunOfTheCall) {
  relay::RunWindow run_window(app_.main(), 5);
  start_through(run_window, args_);
  wait_for_threads();
  auto payloads = app_.main().payloads();
  ASSERT_EQ(payloads.size(), 2u);
  for (const auto& payload : payloads) EXPECT_TRUE(payload.ends_with(R"(,"run":5})")) << payload;
}

}  // namespace
}  // namespace korrin
