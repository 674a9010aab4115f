#pragma once

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "shell/window.h"

namespace korrin::testing {

// One event as a page would receive it.
struct SentEvent {
  std::string name;
  bool update = false;
  bool error = false;
  std::string message;

  bool operator==(const SentEvent&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const SentEvent& e) {
    return out << e.name << " {update " << e.update << ", error " << e.error << ", "
               << nlohmann::json(e.message).dump() << "}";
  }
};

// An App whose resource folder is whatever the test says.
class FakeApp : public shell::App {
 public:
  common::Result<std::string> resource_dir() override {
    if (resource_dir_.empty()) return common::Error{"Could not find directory"};
    return resource_dir_;
  }
  common::Result<std::shared_ptr<shell::Window>> create_window(const shell::WindowOptions&,
                                                               std::function<void()>) override {
    return common::Error{"no windows in tests"};
  }
  std::shared_ptr<shell::Window> window(std::string_view) override { return nullptr; }

  std::string resource_dir_;  // empty: the folder cannot be determined
};

// A window that records the events and the title it is given.
class FakeWindow : public shell::Window {
 public:
  // The main window of its own FakeApp.
  FakeWindow() = default;
  // A window of another application, under the given label.
  FakeWindow(std::string label, shell::App& app) : label_(std::move(label)), other_app_(&app) {}

  std::string label() const override { return label_; }
  void emit(std::string_view event, std::string payload_json) override {
    auto payload = nlohmann::json::parse(payload_json);
    std::lock_guard lock(mutex_);
    events_.push_back({std::string(event), payload.at("update").get<bool>(),
                       payload.at("error").get<bool>(), payload.at("message").get<std::string>()});
    payloads_.push_back(std::move(payload_json));
  }
  void set_title(std::string title) override {
    std::lock_guard lock(mutex_);
    titles_.push_back(std::move(title));
  }
  shell::App& app() override { return other_app_ != nullptr ? *other_app_ : app_; }

  std::vector<SentEvent> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  void clear_events() {
    std::lock_guard lock(mutex_);
    events_.clear();
    payloads_.clear();
  }
  std::vector<std::string> payloads() const {
    std::lock_guard lock(mutex_);
    return payloads_;
  }
  std::vector<std::string> titles() const {
    std::lock_guard lock(mutex_);
    return titles_;
  }

  FakeApp app_;

 private:
  std::string label_ = "main";
  shell::App* other_app_ = nullptr;
  mutable std::mutex mutex_;
  std::vector<SentEvent> events_;
  std::vector<std::string> payloads_;
  std::vector<std::string> titles_;
};

}  // namespace korrin::testing
