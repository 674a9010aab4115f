#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "files/files.h"
#include "files/known_folders.h"

namespace korrin::testing {

// A private folder under the temporary folder, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder() : path_(common::create_private_dir(common::temp_dir(), "korrin-test-").value()) {}
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Writes `bytes` to the relative path, creating its folders.
  std::string write(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path file = *this / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
  }

 private:
  std::string path_;
};

}  // namespace korrin::testing
