// Unpacks arbitrary bytes as the SDK archive: no crash, and nothing may appear outside the target
// folder whatever the archive holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "commands/creator/unzip.h"
#include "files/files.h"
#include "files/known_folders.h"

namespace {

namespace fs = std::filesystem;

void remove_work_folder();

const std::string& work_folder() {
  // Never destroyed: the exit handler that removes the folder still needs its name.
  static const std::string* folder = [] {
    auto created = common::create_private_dir(common::temp_dir(), "fuzz_unzip-");
    if (!created) std::abort();
    std::atexit(remove_work_folder);
    return new std::string(*created);
  }();
  return *folder;
}

void remove_work_folder() {
  std::error_code ignored;
  fs::remove_all(work_folder(), ignored);
}

// Everything in the work folder must be the archive or lie inside the target, and the target
// must hold no link.
void check_contained(const fs::path& folder, const fs::path& archive, const fs::path& target) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path() != archive && entry.path() != target) std::abort();
  }
  std::error_code error;
  if (!fs::exists(target, error)) return;
  if (fs::is_symlink(target)) std::abort();
  for (const auto& entry : fs::recursive_directory_iterator(target)) {
    if (entry.is_symlink()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path folder = work_folder();
  const fs::path archive = folder / "ext-6.6.0.zip";
  const fs::path target = folder / "sdk";
  {
    std::ofstream out(archive, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  (void)korrin::creator::unzip(archive.string(), target.string());
  check_contained(folder, archive, target);
  fs::remove_all(target);
  return 0;
}
