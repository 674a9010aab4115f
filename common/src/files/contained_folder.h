#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "result.h"

namespace common {

// A file being written inside a ContainedFolder. Move-only; closes itself.
class ContainedFile {
 public:
  ContainedFile() = default;
  explicit ContainedFile(int fd) : fd_(fd) {}
  ContainedFile(ContainedFile&& other) noexcept;
  ContainedFile& operator=(ContainedFile&& other) noexcept;
  ContainedFile(const ContainedFile&) = delete;
  ContainedFile& operator=(const ContainedFile&) = delete;
  ~ContainedFile();

  // Writes all bytes or fails with the system's description.
  Status write(const char* data, std::size_t size);
  // Closes the file, reporting a failure the system only tells at closing.
  Status close();

 private:
  int fd_ = -1;
};

// A folder that files are written into by relative paths that never leave it: every component is
// opened without following symbolic links, so neither a crafted name nor a link already on disk
// can redirect a write outside. Relative paths are '/'-separated segments, none of them empty, "."
// or "..": callers check names first. Move-only.
class ContainedFolder {
 public:
  ContainedFolder(ContainedFolder&& other) noexcept;
  ContainedFolder& operator=(ContainedFolder&& other) noexcept;
  ContainedFolder(const ContainedFolder&) = delete;
  ContainedFolder& operator=(const ContainedFolder&) = delete;
  ~ContainedFolder();

  // Creates the folder at `path` (with missing parents) and opens it. The folder itself must not
  // be a symbolic link.
  static Result<ContainedFolder> create(const std::string& path);

  // Creates the folder `relative` and its missing parents inside this folder.
  Status make_folders(std::string_view relative);
  // Creates, or empties, the file `relative` for writing, creating missing parent folders. An
  // executable file gets the execute bits the process's file mask allows.
  Result<ContainedFile> create_file(std::string_view relative, bool executable);

 private:
  explicit ContainedFolder(int fd) : root_(fd) {}
  // Opens (creating when missing) the folder `relative`; the result stays owned by the cache.
  Result<int> open_folder(std::string_view relative);
  void drop_cache();

  int root_ = -1;
  // The last folder opened below the root, kept because archives list files folder by folder.
  std::string cached_path_;
  int cached_fd_ = -1;
};

}  // namespace common
