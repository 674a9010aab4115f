/*
 * Moves and closes output_file, passing the descriptor on and leaving -1 behind, and removes whole
 * folder trees.
 */
#include "files/files.h"

#include <filesystem>
#include <system_error>

#include "text/utf8_path.h"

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

void remove_folder(const std::string& path) {
  std::error_code ignored;
  // Errors are dropped: a missing folder, or one that cannot be removed in full, is never reported
  // to the caller.
  std::filesystem::remove_all(utf8_path(path), ignored);
}

}  // namespace common
