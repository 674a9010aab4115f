/*
 * Moves and closes output_file; a moved-from file is left holding -1, so only the new owner holds
 * the descriptor.
 */
#include "files.h"

namespace common {

output_file::output_file(output_file&& other) noexcept : fd_(other.fd_) {
  other.fd_ = -1;
}

output_file& output_file::operator=(output_file&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

output_file::~output_file() {
  close();
}

}  // namespace common
