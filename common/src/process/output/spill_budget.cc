/*
 * Counts the spill bytes in use across all streams: take() reserves with compare-and-swap, so
 * concurrent takers never pass the total, and a SpillShare gives back exactly what it took.
 */
#include "process/output/spill_budget.h"

#include <utility>

namespace common {

bool SpillBudget::take(std::uint64_t bytes) {
  std::uint64_t used = used_.load();
  do {
    // Subtracting keeps this check from overflowing, as used stays within total_; a failed
    // exchange reloads used and checks again.
    if (bytes > total_ - used) return false;
  } while (!used_.compare_exchange_weak(used, used + bytes));
  return true;
}

void SpillBudget::give_back(std::uint64_t bytes) {
  used_.fetch_sub(bytes);
}

SpillBudget& SpillBudget::shared() {
  static SpillBudget budget(std::uint64_t{256} << 20);
  return budget;
}

SpillShare::SpillShare(SpillShare&& other) noexcept
    : budget_(other.budget_), size_(std::exchange(other.size_, 0)) {}

SpillShare& SpillShare::operator=(SpillShare&& other) noexcept {
  if (this != &other) {
    release();
    budget_ = other.budget_;
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

bool SpillShare::grow(std::uint64_t bytes) {
  if (!budget_->take(bytes)) return false;
  size_ += bytes;
  return true;
}

void SpillShare::release() {
  if (size_ > 0) budget_->give_back(std::exchange(size_, 0));
}

}  // namespace common
