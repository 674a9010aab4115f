#include "main/staging_folder.h"

#include "files.h"

namespace cli {

staging_folder::~staging_folder() {
  if (path_) common::remove_folder(*path_);
}

common::Result<std::string> staging_folder::path() {
  if (!path_) {
    auto made = common::create_private_dir(parent_, "trimlet-");
    if (!made) return made.failure();
    path_ = std::move(*made);
  }
  return *path_;
}

}  // namespace cli
