/*
 * Records each run with the log its page would show. RunBook::begin books an Entry and hands out a
 * LoggedWindow; each emit on that window goes to the Entry, which applies the payload to its
 * RunLog and passes the event on under the entry's own mutex, then tells the book when the run
 * ends. The book then keeps, per window and tool, only the newest ended run, and list snapshots a
 * window's entries outside the book's lock.
 */
#include "runs/run_book.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "relay/run_log.h"

namespace korrin::runs {
namespace {

using Json = nlohmann::ordered_json;

// The payload of an event as the page reads it. Fields a payload may lack keep their defaults.
template <class Payload>
Payload payload_from_json(const Json& json) {
  Payload payload;
  // A non-object, including the discarded value an unparsable payload yields, gives a default
  // payload.
  if (!json.is_object()) return payload;
  if (auto it = json.find("update"); it != json.end() && it->is_boolean()) payload.update = *it;
  if (auto it = json.find("error"); it != json.end() && it->is_boolean()) payload.error = *it;
  if (auto it = json.find("message"); it != json.end() && it->is_string()) payload.message = *it;
  // These fields are read only for payload types that declare them.
  if constexpr (requires { payload.up; }) {
    if (auto it = json.find("up"); it != json.end() && it->is_number_integer()) payload.up = *it;
  }
  if constexpr (requires { payload.hidden; }) {
    if (auto it = json.find("hidden"); it != json.end() && it->is_number_integer()) {
      payload.hidden = *it;
    }
  }
  return payload;
}

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

class Entry {
 public:
  Entry(RunStart start) : start_(std::move(start)), log_(start_.traits.deploying_rule) {}

  const RunStart& start() const { return start_; }

  // Applies and sends under one lock, so that a snapshot holds exactly the events sent before it.
  // Answers whether this event ended the run.
  bool emit(shell::Window& window, std::string_view event, std::string payload_json) {
    std::lock_guard lock(mutex_);
    log_.apply(payload_from_json<StatusPayload>(
        Json::parse(payload_json, nullptr, /*allow_exceptions=*/false)));
    window.emit(event, std::move(payload_json));
    const bool ends =
        ends_with(event, "-done") || (start_.traits.error_ends_run && ends_with(event, "-error"));
    // An ending event after the run has ended answers false, so the book is told of the end only
    // once.
    if (!ends || !running_) return false;
    running_ = false;
    return true;
  }

  // Answers whether the run was still going on.
  bool end() {
    std::lock_guard lock(mutex_);
    // Only the first of end and an ending emit finds running_ true, so the destructor reports only
    // a run not yet ended.
    return std::exchange(running_, false);
  }

  bool running() const {
    std::lock_guard lock(mutex_);
    return running_;
  }

  Json listed() const {
    std::lock_guard lock(mutex_);
    return {{"run", start_.run},   {"tool", start_.traits.tool}, {"command", start_.command},
            {"args", start_.args}, {"running", running_},        {"log", log_.snapshot()}};
  }

 private:
  const RunStart start_;
  mutable std::mutex mutex_;
  relay::RunLog log_;
  bool running_ = true;
};

LoggedWindow::LoggedWindow(shell::Window& window, RunBook& book, std::shared_ptr<Entry> entry)
    : window_(window), book_(book), entry_(std::move(entry)) {}

LoggedWindow::~LoggedWindow() {
  if (entry_->end()) book_.ended(entry_);
}

void LoggedWindow::emit(std::string_view event, std::string payload_json) {
  if (entry_->emit(window_, event, std::move(payload_json))) book_.ended(entry_);
}

common::Result<std::unique_ptr<LoggedWindow>> RunBook::begin(shell::Window& window,
                                                             RunStart start) {
  // The label is taken from the window itself, whatever the caller put in start.
  start.window = window.label();
  std::lock_guard lock(mutex_);
  // The check and the booking share the book's lock, so two begins of one single command cannot
  // both pass.
  if (start.traits.single) {
    for (const auto& entry : entries_) {
      const auto& other = entry->start();
      if (other.window == start.window && other.command == start.command && entry->running()) {
        return common::Error{fmt::format(
            "command {} is running already in this window: it can start again once its run "
            "has ended",
            start.command)};
      }
    }
  }
  auto entry = std::make_shared<Entry>(std::move(start));
  entries_.push_back(entry);
  return std::make_unique<LoggedWindow>(window, *this, std::move(entry));
}

void RunBook::ended(const std::shared_ptr<Entry>& entry) {
  // Of the ended runs, a window keeps the last of each tool word.
  const auto& start = entry->start();
  std::lock_guard lock(mutex_);
  // Running runs and this one stay; e.g. ending a second theme run in a window removes the first,
  // already ended, theme run.
  std::erase_if(entries_, [&](const std::shared_ptr<Entry>& other) {
    return other != entry && other->start().window == start.window &&
           other->start().traits.tool == start.traits.tool && !other->running();
  });
}

Json RunBook::list(std::string_view label) const {
  // Entries are copied out under the lock and snapshot after it, each under its own mutex; the
  // shared pointers keep them alive if forgotten meanwhile.
  std::vector<std::shared_ptr<Entry>> shown;
  {
    std::lock_guard lock(mutex_);
    for (const auto& entry : entries_) {
      if (entry->start().window == label) shown.push_back(entry);
    }
  }
  Json runs = Json::array();
  for (const auto& entry : shown) runs.push_back(entry->listed());
  return runs;
}

void RunBook::forget(std::string_view label) {
  std::lock_guard lock(mutex_);
  // Running runs go too; their LoggedWindow still holds its entry.
  std::erase_if(entries_, [&](const std::shared_ptr<Entry>& entry) {
    return entry->start().window == label;
  });
}

RunBook& RunBook::program() {
  // A function-local static, built once on the first call.
  static RunBook book;
  return book;
}

}  // namespace korrin::runs
