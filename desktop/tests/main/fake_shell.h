#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "shell/call.h"
#include "shell/window.h"

// Stand-ins for the web-view shell: a window that records its events and title, an application
// that makes such windows, and a reply that records how often and how it was answered.
namespace korrin::testing {

struct SentEvent {
  std::string window;
  std::string event;
  std::string payload_json;
};

// Shared record of everything the fakes were asked to do.
struct ShellLog {
  std::mutex mutex;
  std::vector<SentEvent> events;

  void add(SentEvent event) {
    std::lock_guard lock(mutex);
    events.push_back(std::move(event));
  }
  std::vector<SentEvent> snapshot() {
    std::lock_guard lock(mutex);
    return events;
  }
};

class FakeWindow : public shell::Window {
 public:
  FakeWindow(std::string label, shell::App& app, std::shared_ptr<ShellLog> log)
      : label_(std::move(label)), app_(app), log_(std::move(log)) {}

  std::string label() const override { return label_; }
  void emit(std::string_view event, std::string payload_json) override {
    log_->add({label_, std::string(event), std::move(payload_json)});
  }
  void set_title(std::string title) override {
    std::lock_guard lock(log_->mutex);
    title_ = std::move(title);
  }
  shell::App& app() override { return app_; }
  std::string title() {
    std::lock_guard lock(log_->mutex);
    return title_;
  }

 private:
  std::string label_;
  std::string title_;
  shell::App& app_;
  std::shared_ptr<ShellLog> log_;
};

struct Answers {
  std::atomic<int> resolved{0};
  std::atomic<int> rejected{0};
  std::mutex mutex;
  std::string last;

  int total() const { return resolved + rejected; }
};

class FakeReply : public shell::Reply {
 public:
  explicit FakeReply(std::shared_ptr<Answers> answers) : answers_(std::move(answers)) {}
  void resolve(std::string json) override { record(answers_->resolved, std::move(json)); }
  void reject(std::string json) override { record(answers_->rejected, std::move(json)); }

 private:
  void record(std::atomic<int>& counter, std::string json) {
    ++counter;
    std::lock_guard lock(answers_->mutex);
    answers_->last = std::move(json);
  }
  std::shared_ptr<Answers> answers_;
};

}  // namespace korrin::testing
