#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "result.h"

// Whole-file reads, staged writes and moves. Failures read as the system's error text, which
// names no file.
namespace common {

enum class open_mode {
  append,    // create when missing, write after what the file holds
  truncate,  // create when missing, drop what the file holds
};

// A file open for writing. Other processes may read, write, delete and rename it meanwhile.
// Move-only; closes itself.
class output_file {
 public:
  static Result<output_file> open(const std::string& path, open_mode mode);

  output_file(output_file&& other) noexcept;
  output_file& operator=(output_file&& other) noexcept;
  output_file(const output_file&) = delete;
  output_file& operator=(const output_file&) = delete;
  ~output_file();

  // Writes every byte or fails.
  Status write(std::string_view bytes);
  void close();

 private:
  explicit output_file(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// The file's bytes, unchanged.
Result<std::string> read_file(const std::string& path);

// Writes the first `count` bytes of the file at `from` (all of it when it holds fewer) to `to`, a
// piece at a time, so that a file of any size passes through little memory.
Status copy_head(const std::string& from, std::uint64_t count, output_file& to);

// Deletes the file; a file that does not exist is no failure.
Status remove_file_if_exists(const std::string& path);

// Renames `from` to `to`, replacing a file already at `to`. Never copies: across volumes it fails.
Status move_file(const std::string& from, const std::string& to);

// Creates a new folder that only this user can enter, named `prefix` and a unique suffix.
Result<std::string> create_private_dir(const std::string& parent, const std::string& prefix);

// Removes the folder with everything in it. Symbolic links inside are removed, never followed.
// What cannot be removed stays.
void remove_folder(const std::string& path);

// `folder` and `name` with one separator between them.
std::string join_path(const std::string& folder, const std::string& name);

}  // namespace common
