#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "process/environment.h"
#include "process/process.h"
#include "windows_support.h"

namespace {

using windows_test::printed;
using windows_test::read_all;
using windows_test::read_file;

struct trimlet_run {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs trimlet.exe to its end with both output streams captured.
trimlet_run run_trimlet(std::vector<std::string> args) {
  auto child = common::Process::start({.program = TRIMLET_EXE_NAME,
                                       .args = std::move(args),
                                       .stdout_mode = common::Stdio::pipe,
                                       .stderr_mode = common::Stdio::pipe});
  if (!child) return {.err = child.error()};
  trimlet_run run;
  std::thread reader([&] { run.err = read_all(child->stderr_pipe()); });
  run.out = read_all(child->stdout_pipe());
  reader.join();
  auto status = child->wait();
  run.status = status ? *status : -1;
  return run;
}

// trimlet.exe -p over a generated working copy (scripts/make-example.sh, handed over in
// KORRIN_EXAMPLE_ROOT), with a stand-in uglifyjs on PATH and a temporary folder whose name holds
// the command interpreter's special characters, as a user name can.
void run_oriel_through_stand_in(bool as_batch_file, const std::string& tmp_name) {
  auto root = common::environment_variable("KORRIN_EXAMPLE_ROOT");
  if (!root || root->empty()) GTEST_SKIP() << "KORRIN_EXAMPLE_ROOT names no working copy";

  windows_test::temp_folder tools("trimlet-tools");
  if (as_batch_file) {
    // The form npm gives the tools it installs.
    windows_test::write_file(tools / "uglifyjs.cmd",
                             "@\"" + windows_test::stand_in_tool() + "\" %*\r\n");
  } else {
    std::filesystem::copy_file(common::win32::wide(windows_test::stand_in_tool()),
                               tools.path() / "uglifyjs.exe");
  }
  windows_test::temp_folder tmp(tmp_name);
  windows_test::scoped_env path(
      "PATH", tools.text() + ";" + common::environment_variable("PATH").value_or(""));
  windows_test::scoped_env tmp_variable("TMP", tmp.text());
  windows_test::scoped_env temp_variable("TEMP", tmp.text());
  windows_test::scoped_env orpath("ORPATH", *root + "\\oriel");

  auto child = common::Process::start(
      {.program = TRIMLET_EXE_NAME, .args = {"-p"}, .stdout_mode = common::Stdio::pipe});
  ASSERT_TRUE(child.ok()) << child.error();
  const std::string output = read_all(child->stdout_pipe());
  EXPECT_EQ(*child->wait(), 0) << output;

  // The staging files sit in a private folder of the run inside the temporary folder.
  const std::size_t at = output.find(":" + tmp.text() + "\\");
  ASSERT_NE(at, std::string::npos) << output;
  const std::string staging = output.substr(at + 1, output.find('\r', at) - at - 1);
  ASSERT_GT(staging.size(), 7u);
  EXPECT_EQ(staging.substr(staging.size() - 7), "\\out.js");
  EXPECT_NE(output.find(printed({staging, "-c", "toplevel", "-m", "toplevel", "-o", staging})),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("Oriel - css: done"), std::string::npos) << output;

  const std::string orpath_text = *root + "\\oriel\\";
  const std::string minified = read_file(orpath_text + "system.js");
  const std::string debug = read_file(orpath_text + "system-debug.js");
  EXPECT_EQ(minified.rfind("/*minified*/", 0), 0u);
  EXPECT_FALSE(debug.empty());
  EXPECT_EQ(debug.find("/*minified*/"), std::string::npos);
  EXPECT_NE(read_file(orpath_text + "system-boot.js").find("Oriel.boot.Importer"),
            std::string::npos);
  EXPECT_FALSE(read_file(orpath_text + "system-styles.css").empty());
}

TEST(Win32Trimlet, OrielRunPassesTheStagingPathWholeToABatchFile) {
  run_oriel_through_stand_in(true, "tmp a&b^c d!e(f)");
}

// wine's cmd expands `%NAME%` once more inside a batch file's `%*`, which Windows does not, so `%`
// is tried with a program here.
TEST(Win32Trimlet, OrielRunPassesTheStagingPathWholeWithPercentSigns) {
  run_oriel_through_stand_in(false, "tmp %PATH% 100% a&b");
}

// A minifier that writes garbage and fails, reached through cmd /C as npm's batch file is: its exit
// status comes back through the interpreter, and the minified bundle is the plain concatenation.
TEST(Win32Trimlet, AFailedMinifierLeavesThePlainConcatenation) {
  windows_test::temp_folder root("trimlet-failing");
  std::filesystem::create_directories(root.path() / "or");
  std::filesystem::create_directories(root.path() / "sablon" / "app");
  std::filesystem::create_directories(root.path() / "tools");
  windows_test::write_file(root / "or\\a.js", "var a = 1;\n");
  windows_test::write_file(root / "tools\\uglifyjs.cmd",
                           "@echo garbage> \"%~7\"\r\n@exit /b 1\r\n");
  windows_test::scoped_env path(
      "PATH", root / "tools" + ";" + common::environment_variable("PATH").value_or(""));
  windows_test::scoped_env orpath("ORPATH", root / "or");

  const auto run = run_trimlet({"-i", "--list", "$ORPATH\\a.js", "$ORPATH\\a.js"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  const std::string notice =
      "uglifyjs failed with exit status 1; the minified bundle is the plain concatenation";
  EXPECT_NE(run.err.find(notice), std::string::npos) << run.err;
  EXPECT_EQ(read_file(root / "sablon\\app\\ux.js"), "var a = 1;\n");
  EXPECT_EQ(read_file(root / "sablon\\app\\system.js"), "var a = 1;\n");
}

// A device would be read without end: it is refused by name before anything is read.
TEST(Win32Trimlet, ADeviceEntryIsRefusedWithoutBeingRead) {
  windows_test::temp_folder root("trimlet-device");
  std::filesystem::create_directories(root.path() / "or");
  windows_test::scoped_env orpath("ORPATH", root / "or");
  const auto run = run_trimlet({"-i", "--list", "NUL"});
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_NE(run.err.find("Error: Could not read NUL: the file is not a regular file"),
            std::string::npos)
      << run.err;
}

}  // namespace
