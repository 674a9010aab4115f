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
#include "process/process.h"
#include "test_env.h"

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
      const std::string file = std::string(tool) + common::kExecutableSuffix;
      // Windows makes symbolic links only with a privilege, and finds a program by its suffix.
      if (file == tool) {
        std::filesystem::create_symlink(fake_tool_path(), root_ / "bin" / file);
      } else {
        std::filesystem::copy_file(fake_tool_path(), root_ / "bin" / file);
      }
    }
    window_.app_.resource_dir_ = root_.string();
    set_env("FAKE_TOOL_RECORD", (root_ / "record.json").string());
    set_env("FAKE_TOOL_SCRIPT", (root_ / "script.txt").string());
  }

  void TearDown() override {
    set_env("FAKE_TOOL_RECORD", "");
    set_env("FAKE_TOOL_SCRIPT", "");
    std::filesystem::remove_all(root_);
  }

  // The fake tool sits beside the test program.
  static std::filesystem::path fake_tool_path() {
    return std::filesystem::path(common::executable_dir().value()) / FAKE_TOOL_NAME;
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
