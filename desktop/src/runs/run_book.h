#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"
#include "shell/window.h"

// The runs of every window: those in progress, and the last ended run of each tool word, each with
// its log as the page shows it, so that a page loaded again shows its runs as they were.
namespace korrin::runs {

struct RunTraits {
  std::string tool;             // the tool word of the run's events
  bool deploying_rule = false;  // the exporter's tail rule
  bool error_ends_run = true;   // whether "<tool>-error" ends the run, as "<tool>-done" does
  // Whether a second run of the same command from the same window is refused while one goes on.
  bool single = true;
};

struct RunStart {
  std::string window;  // the label of the window the run's events go to
  std::uint64_t run = 0;
  std::string command;
  nlohmann::ordered_json args;
  RunTraits traits;
};

class Entry;
class RunBook;

// The window a run emits through: every payload sent is applied to the run's log first. The run
// ends when an ending event is sent, or at the latest when this window goes.
class LoggedWindow : public shell::Window {
 public:
  LoggedWindow(shell::Window& window, RunBook& book, std::shared_ptr<Entry> entry);
  ~LoggedWindow() override;
  LoggedWindow(const LoggedWindow&) = delete;
  LoggedWindow& operator=(const LoggedWindow&) = delete;

  std::string label() const override { return window_.label(); }
  void emit(std::string_view event, std::string payload_json) override;
  void set_title(std::string title) override { window_.set_title(std::move(title)); }
  shell::App& app() override { return window_.app(); }

 private:
  shell::Window& window_;
  RunBook& book_;
  std::shared_ptr<Entry> entry_;
};

class RunBook {
 public:
  // Books a run whose events go through `window`. Fails with the rejection text when the run is
  // single and a run of the same command from the same window goes on.
  common::Result<std::unique_ptr<LoggedWindow>> begin(shell::Window& window, RunStart start);
  // The runs of the window `label`, oldest first:
  // [{"run", "tool", "command", "args", "running", "log"}], "log" the log's snapshot.
  nlohmann::ordered_json list(std::string_view label) const;
  // Forgets the runs of a window that is gone.
  void forget(std::string_view label);

  // The program's book.
  static RunBook& program();

 private:
  friend class LoggedWindow;
  void ended(const std::shared_ptr<Entry>& entry);

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace korrin::runs
