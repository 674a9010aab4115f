/*
 * Moves hand the handle over and leave -1 behind, so one SpillFile alone closes it; assignment
 * closes its own first.
 */
#include "process/output/spill_file.h"

#include <utility>

namespace common {

SpillFile::SpillFile(SpillFile&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

SpillFile& SpillFile::operator=(SpillFile&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

SpillFile::~SpillFile() {
  close();
}

}  // namespace common
