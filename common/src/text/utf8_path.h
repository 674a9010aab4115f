#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Paths to and from UTF-8 text. A narrow string would be read in the local code page on Windows;
// elsewhere both are plain copies of the bytes.
namespace common {

inline std::filesystem::path utf8_path(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string path_text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace common
