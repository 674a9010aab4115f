#pragma once

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../support/read_all.h"
#include "process/process.h"
#include "text/windows_text_win32.h"

namespace windows_test {

// A fresh folder under the temporary folder, removed with everything in it at the end.
class temp_folder {
 public:
  explicit temp_folder(const std::string& name = "korrin-test") {
    std::error_code ignored;
    path_ = std::filesystem::temp_directory_path() /
            (name + "-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(next_++));
    std::filesystem::remove_all(path_, ignored);
    std::filesystem::create_directories(path_);
  }
  ~temp_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  temp_folder(const temp_folder&) = delete;
  temp_folder& operator=(const temp_folder&) = delete;

  // The folder as UTF-8 text.
  std::string text() const { return common::win32::narrow(path_.wstring()); }
  std::string operator/(const std::string& name) const { return text() + "\\" + name; }
  const std::filesystem::path& path() const { return path_; }

 private:
  static inline int next_ = 0;
  std::filesystem::path path_;
};

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(std::filesystem::path(common::win32::wide(path)), std::ios::binary) << bytes;
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(std::filesystem::path(common::win32::wide(path)), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using test_support::read_all;

// The arguments as the stand-in tool prints them.
inline std::string printed(const std::vector<std::string>& args) {
  std::string text;
  for (const auto& arg : args) text += std::to_string(arg.size()) + ":" + arg + "\r\n";
  return text;
}

// Sets an environment variable of this process (and so of the children it starts) and restores
// it at the end.
class scoped_env {
 public:
  scoped_env(const std::string& name, const std::string& value) : name_(common::win32::wide(name)) {
    wchar_t buffer[32767];
    const DWORD length = ::GetEnvironmentVariableW(name_.c_str(), buffer, 32767);
    if (length > 0) old_ = std::wstring(buffer, length);
    had_ = length > 0;
    ::SetEnvironmentVariableW(name_.c_str(), common::win32::wide(value).c_str());
  }
  ~scoped_env() { ::SetEnvironmentVariableW(name_.c_str(), had_ ? old_.c_str() : nullptr); }

 private:
  std::wstring name_;
  std::wstring old_;
  bool had_ = false;
};

// The stand-in tool, built beside the test executable.
inline std::string stand_in_tool() {
  return *common::executable_dir() + "\\stand_in_tool.exe";
}

}  // namespace windows_test
