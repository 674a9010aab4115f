#include "main/staging_folder.h"

#include <filesystem>

#include "files.h"
#include "utf8_path.h"

namespace cli {

staging_folder::~staging_folder() {
  remove();
}

common::Result<std::string> staging_folder::path() {
  std::lock_guard lock(mutex_);
  if (removed_) return common::Error{"the run is being stopped"};
  if (!path_) {
    auto made = common::create_private_dir(parent_, "trimlet-");
    if (!made) return made.failure();
    path_ = std::move(*made);
  }
  return *path_;
}

void staging_folder::remove() {
  std::lock_guard lock(mutex_);
  removed_ = true;
  if (!path_) return;
  // A job stopped from another thread may still add a file while the folder is being emptied.
  std::error_code error;
  for (int tries = 0; tries < 10 && std::filesystem::exists(common::utf8_path(*path_), error);
       ++tries) {
    common::remove_folder(*path_);
  }
  path_.reset();
}

}  // namespace cli
