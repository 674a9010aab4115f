#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fake_window.h"

namespace korrin::testing {

// A temporary resource folder whose "bin" holds the fake tool under every tool's name, with a
// window whose app points at it. The fake tool's script and record live in the folder too.
class ToolFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = std::filesystem::temp_directory_path() /
            (std::string("korrin-") + info->test_suite_name() + "-" + info->name() + "-" +
             std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "bin");
    for (const char* tool : {"skinrunner", "kilnery", "branchmill", "trimlet"}) {
      std::filesystem::create_symlink(FAKE_TOOL_PATH, root_ / "bin" / tool);
    }
    window_.app_.resource_dir_ = root_.string();
    ::setenv("FAKE_TOOL_RECORD", (root_ / "record.json").c_str(), 1);
    ::setenv("FAKE_TOOL_SCRIPT", (root_ / "script.txt").c_str(), 1);
  }

  void TearDown() override {
    ::unsetenv("FAKE_TOOL_RECORD");
    ::unsetenv("FAKE_TOOL_SCRIPT");
    std::filesystem::remove_all(root_);
  }

  void script(const std::string& text) { std::ofstream(root_ / "script.txt") << text; }

  bool tool_ran() const { return std::filesystem::exists(root_ / "record.json"); }

  // The arguments the fake tool received.
  std::vector<std::string> recorded_args() const {
    return recorded().at("args").get<std::vector<std::string>>();
  }
  std::string recorded_cwd() const { return recorded().at("cwd").get<std::string>(); }

  std::filesystem::path root_;
  FakeWindow window_;

 private:
  nlohmann::json recorded() const {
    std::ifstream file(root_ / "record.json");
    EXPECT_TRUE(file.good()) << "the tool did not run";
    if (!file.good()) return {{"args", nlohmann::json::array()}, {"cwd", ""}};
    return nlohmann::json::parse(file);
  }
};

}  // namespace korrin::testing
