#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "files/held_folder.h"
#include "result.h"

namespace cli {

// A folder of the run's own for the jobs' staging files, whose names are fixed: runs at the same
// time stay apart. It is made when a job first opens its staging files, so nothing fails before a
// job has started, and removed with what it holds when the run ends, failed or not, so a failed
// run on a small temporary file system leaves no space taken. A run that is being stopped removes
// it from another thread, after which no job can make it again. The folder is held while the run
// lives, so that a later run can tell it from the folder of a run that was killed.
class staging_folder {
 public:
  explicit staging_folder(std::string parent) : parent_(std::move(parent)) {}
  ~staging_folder();
  staging_folder(const staging_folder&) = delete;
  staging_folder& operator=(const staging_folder&) = delete;

  // The folder, made on the first call.
  common::Result<std::string> path();
  // Removes the folder and keeps it from being made again.
  void remove();

 private:
  std::mutex mutex_;
  std::string parent_;
  std::optional<common::HeldFolder> folder_;
  bool removed_ = false;
};

// Removes the staging folders in `parent` of runs that have ended without removing their own (they
// were killed); the folders of runs still going stay.
void remove_ended_staging_folders(const std::string& parent);

}  // namespace cli
