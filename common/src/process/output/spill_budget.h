#pragma once

#include <atomic>
#include <cstdint>

namespace common {

// The bytes of spill files that every held stream of the program may use together. A stream takes
// room before it writes and gives it back once its file is gone. Thread-safe.
class SpillBudget {
 public:
  explicit SpillBudget(std::uint64_t total) : total_(total) {}
  SpillBudget(const SpillBudget&) = delete;
  SpillBudget& operator=(const SpillBudget&) = delete;

  // Takes `bytes` when that many are left; otherwise takes nothing and answers false.
  bool take(std::uint64_t bytes);
  void give_back(std::uint64_t bytes);
  std::uint64_t used() const { return used_.load(); }
  std::uint64_t total() const { return total_; }

  // The program's one budget, 256 MiB for the standard error of all servers and runs.
  static SpillBudget& shared();

 private:
  const std::uint64_t total_;
  std::atomic<std::uint64_t> used_{0};
};

// What one stream has taken from a budget, given back when released or destroyed. Move-only.
class SpillShare {
 public:
  explicit SpillShare(SpillBudget& budget) : budget_(&budget) {}
  SpillShare(SpillShare&& other) noexcept;
  SpillShare& operator=(SpillShare&& other) noexcept;
  SpillShare(const SpillShare&) = delete;
  SpillShare& operator=(const SpillShare&) = delete;
  ~SpillShare() { release(); }

  // Takes `bytes` more from the budget; false, taking nothing, when it has not that many left.
  bool grow(std::uint64_t bytes);
  // Gives everything back.
  void release();
  std::uint64_t size() const { return size_; }

 private:
  SpillBudget* budget_;
  std::uint64_t size_ = 0;
};

}  // namespace common
