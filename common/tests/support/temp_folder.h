/*
 * Scratch folders and whole-file helpers for tests. temp_folder creates a uniquely named folder
 * when it is constructed and removes it with everything in it when it is destroyed. write_file and
 * read_file move bytes in binary mode, so line ends pass unchanged.
 */
#pragma once

#include <filesystem>
#include <fstream>
#ifdef _WIN32
#include <random>
#endif
#include <string>

namespace test_support {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class temp_folder {
 public:
  explicit temp_folder(
      const std::filesystem::path& parent = std::filesystem::temp_directory_path()) {
#ifdef _WIN32
    std::random_device random;
    // Up to 100 random names are tried. create_directory answers false when the name exists, so
    // path_ stays empty only if every try failed, and the destructor then removes nothing.
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      auto candidate = parent / ("korrin-test-" + std::to_string(random()));
      std::error_code failed;
      if (std::filesystem::create_directory(candidate, failed)) path_ = candidate;
    }
#else
    std::string pattern = (parent / "korrin-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so on success the buffer holds the created folder's
    // name.
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
#endif
  }
  ~temp_folder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  temp_folder(const temp_folder&) = delete;
  temp_folder& operator=(const temp_folder&) = delete;

  const std::filesystem::path& path() const {
    return path_;
  }
  std::string operator/(const std::string& name) const {
    return (path_ / name).string();
  }

 private:
  std::filesystem::path path_;
};

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  // A file that cannot be opened reads as empty text, the same as an empty file.
  if (!in) return {};
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

}  // namespace test_support
