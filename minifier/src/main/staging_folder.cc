#include "main/staging_folder.h"

#include <filesystem>

#include "files/files.h"
#include "text/utf8_path.h"

namespace cli {
namespace {

constexpr char kPrefix[] = "trimlet-";

}  // namespace

staging_folder::~staging_folder() {
  remove();
}

common::Result<std::string> staging_folder::path() {
  std::lock_guard lock(mutex_);
  if (removed_) return common::Error{"the run is being stopped"};
  if (!folder_) {
    auto made = common::HeldFolder::create(parent_, kPrefix);
    if (!made) return made.failure();
    folder_ = std::move(*made);
  }
  return folder_->path();
}

void staging_folder::remove() {
  std::lock_guard lock(mutex_);
  removed_ = true;
  if (!folder_) return;
  // Let go first: a folder still held cannot be removed on Windows. A run that starts meanwhile
  // may remove it too.
  const std::string path = folder_->path();
  folder_.reset();
  // A job stopped from another thread may still add a file while the folder is being emptied.
  std::error_code error;
  for (int tries = 0; tries < 10 && std::filesystem::exists(common::utf8_path(path), error);
       ++tries) {
    common::remove_folder(path);
  }
}

void remove_ended_staging_folders(const std::string& parent) {
  common::remove_ended_folders(parent, kPrefix);
}

}  // namespace cli
