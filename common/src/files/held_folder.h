#pragma once

#include <string>

#include "result.h"

namespace common {

// A new private folder that this process holds while the object lives, so that another process
// can tell it from the folder of a process that has ended: the system lets go of the hold when the
// process ends, however it ends. Move-only; what the folder holds stays when it is let go.
class HeldFolder {
 public:
  // Creates a folder in `parent` named `prefix` and six letters or digits, and holds it.
  static Result<HeldFolder> create(const std::string& parent, const std::string& prefix);

  HeldFolder(HeldFolder&& other) noexcept;
  HeldFolder& operator=(HeldFolder&& other) noexcept;
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;
  ~HeldFolder();

  const std::string& path() const { return path_; }

 private:
  HeldFolder(std::string path, long long handle) : path_(std::move(path)), handle_(handle) {}
  void let_go();

  std::string path_;
  long long handle_ = -1;  // descriptor, or HANDLE on Windows
};

// Removes, with everything in them, the folders in `parent` that HeldFolder::create made with
// `prefix` for a process that has ended. A folder still held, one of another user, and anything
// else of a matching name stay.
void remove_ended_folders(const std::string& parent, const std::string& prefix);

}  // namespace common
