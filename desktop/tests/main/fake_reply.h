/*
 * Counts how each shell::Reply was answered, in an Answers block that several FakeReply objects
 * can share. resolve and reject each raise their own counter, then store the JSON text as last.
 */
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "shell/call.h"

// A reply that records how often and how it was answered.
namespace korrin::testing {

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
  // The counters are atomic, so total() reads them without the lock; only last is written under
  // the mutex.
  void record(std::atomic<int>& counter, std::string json) {
    ++counter;
    std::lock_guard lock(answers_->mutex);
    answers_->last = std::move(json);
  }
  std::shared_ptr<Answers> answers_;
};

}  // namespace korrin::testing
