#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "process/process.h"
#include "scoped_env.h"
#include "temp_folder.h"

// Helpers of the creator tests: generated ZIP archives, a local FTP server, the download settings.
namespace korrin::creator::testing {

inline const std::string kPython = "/usr/bin/python3";
inline const std::string kTestDir = CREATOR_TEST_DIR;

// Runs a program to its end; true when it exited with status 0.
inline bool run_to_end(const std::string& program, std::vector<std::string> args) {
  auto child = common::Process::start({.program = program, .args = std::move(args)});
  if (!child) return false;
  auto status = child->wait();
  return status && *status == 0;
}

// One archive for make_zip.py: its path, compression method and JSON list of entries.
struct ZipFixture {
  std::string path;
  std::string method;
  std::string entries_json;
};

// Writes the archives with one run of make_zip.py.
inline void make_zips(const std::vector<ZipFixture>& fixtures) {
  std::vector<std::string> args = {kTestDir + "/make_zip.py"};
  for (const auto& f : fixtures) {
    args.push_back(f.path);
    args.push_back(R"({"method": ")" + f.method + R"(", "entries": )" + f.entries_json + "}");
  }
  ASSERT_TRUE(run_to_end(kPython, args));
}

inline void make_zip(const std::string& path, const std::string& method,
                     const std::string& entries_json) {
  make_zips({{path, method, entries_json}});
}

// The relative paths of everything below `folder`, folders ending in "/".
inline std::set<std::string> tree(const std::filesystem::path& folder) {
  std::set<std::string> paths;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    std::string relative = std::filesystem::relative(it->path(), folder).string();
    paths.insert(it->is_directory() && !it->is_symlink() ? relative + "/" : relative);
  }
  return paths;
}

// A local FTP server from ftp_server.py, ended when the test ends.
class FtpServer {
 public:
  static constexpr const char* kUser = "sdkuser";
  static constexpr const char* kPassword = "Pw7secret";

  FtpServer(const std::string& root, std::vector<std::string> options = {}) {
    std::vector<std::string> args = {"-u", kTestDir + "/ftp_server.py", root, kUser, kPassword};
    args.insert(args.end(), options.begin(), options.end());
    auto child = common::Process::start(
        {.program = kPython, .args = std::move(args), .stdout_mode = common::Stdio::pipe});
    if (!child) return;
    child_.emplace(std::move(*child));
    std::string line;
    char c = 0;
    while (true) {
      auto count = child_->stdout_pipe().read(&c, 1);
      if (!count || *count == 0 || c == '\n') break;
      line += c;
    }
    port_ = line.empty() ? 0 : std::stoi(line);
  }
  ~FtpServer() {
    if (child_) {
      (void)child_->kill_tree();
      (void)child_->wait();
    }
  }
  FtpServer(const FtpServer&) = delete;
  FtpServer& operator=(const FtpServer&) = delete;

  int port() const { return port_; }
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  std::optional<common::Process> child_;
  int port_ = 0;
};

// The three download settings for the length of a test.
class Settings {
 public:
  Settings(std::optional<std::string> host, std::optional<std::string> user = FtpServer::kUser,
           std::optional<std::string> password = FtpServer::kPassword)
      : host_("KORRIN_SDK_FTP_HOST", std::move(host)),
        user_("KORRIN_SDK_FTP_USER", std::move(user)),
        password_("KORRIN_SDK_FTP_PASSWORD", std::move(password)) {}

 private:
  test_support::scoped_env host_, user_, password_;
};

}  // namespace korrin::creator::testing
