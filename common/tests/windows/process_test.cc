#include "process/process.h"

#include <gtest/gtest.h>

#include "process/command_interpreter.h"
#include "process/environment.h"
#include "text/os_error.h"
#include "windows_support.h"

namespace {

using windows_test::printed;
using windows_test::read_all;
using windows_test::stand_in_tool;

// Arguments that the command line must carry whole: blanks, quotes, backslashes, the command
// interpreter's special characters, an empty one, and text beyond ASCII.
const std::vector<std::string> kHardArguments = {
    "plain",     "",
    "two words", "say \"hi\"",
    "C:\\dir\\", "C:\\dir with space\\",
    "a\\\\\"b",  "a&b",
    "x|y",       "c^d",
    "%PATH%",    "100%",
    "(p)",       "<in>",
    "bang!",     "caf\xC3\xA9 \xF0\x9F\x98\x80",
};

// Reads standard output to its end before waiting, so the child never blocks on a full pipe. A
// failed start is recorded as a failure and yields an empty string, so the caller's comparison
// fails too.
std::string run_and_read(const std::string& program, const std::vector<std::string>& args) {
  auto child = common::Process::start(
      {.program = program, .args = args, .stdout_mode = common::Stdio::pipe});
  EXPECT_TRUE(child.ok()) << (child.ok() ? "" : child.error());
  if (!child) return {};
  std::string out = read_all(child->stdout_pipe());
  EXPECT_TRUE(child->wait().ok());
  return out;
}

TEST(Win32Process, EveryArgumentArrivesWhole) {
  for (const auto& arg : kHardArguments) {
    SCOPED_TRACE(arg);
    // The arguments -f and end sit on either side of arg, so quoting that leaks into a neighbour
    // shows up as well.
    EXPECT_EQ(run_and_read(stand_in_tool(), {"-f", arg, "end"}), printed({"-f", arg, "end"}));
  }
}

TEST(Win32Process, ArgumentsSurviveTheCommandInterpreter) {
  // A file name holds no quote, so that case is left to the plain round trip above.
  for (const auto& arg : kHardArguments) {
    if (arg.find('"') != std::string::npos) continue;
    SCOPED_TRACE(arg);
    // The interpreter's line carries arg twice, and both copies must arrive unchanged after
    // cmd.exe has parsed it.
    EXPECT_EQ(run_and_read("cmd.exe", {"/C", stand_in_tool(), arg, "-o", arg}),
              printed({arg, "-o", arg}));
  }
}

TEST(Win32Process, ArgumentsSurviveABatchFileStartedByTheInterpreter) {
  windows_test::temp_folder folder;
  // The form npm gives the tools it installs.
  windows_test::write_file(folder / "tool.cmd", "@\"" + stand_in_tool() + "\" %*\r\n");
  windows_test::scoped_env path(
      "PATH", folder.text() + ";" + common::environment_variable("PATH").value_or(""));
  // wine's cmd expands `%NAME%` once more inside a batch file's `%*`, which Windows does not.
  for (const auto& arg : kHardArguments) {
    if (arg.find_first_of("\"%") != std::string::npos) continue;
    SCOPED_TRACE(arg);
    // Here "tool" is found on PATH as tool.cmd, which hands its arguments on with %*.
    EXPECT_EQ(run_and_read("cmd.exe", {"/C", "tool", arg, "-c", "toplevel"}),
              printed({arg, "-c", "toplevel"}));
  }
}

TEST(Win32Process, ReportsTheExitStatusAndPipesStandardError) {
  auto child = common::Process::start({.program = stand_in_tool(),
                                       .args = {"x"},
                                       .stdout_mode = common::Stdio::pipe,
                                       .stderr_mode = common::Stdio::pipe});
  ASSERT_TRUE(child.ok()) << child.error();
  EXPECT_EQ(read_all(child->stdout_pipe()), "1:x\r\n");
  EXPECT_EQ(read_all(child->stderr_pipe()), "");
  EXPECT_EQ(*child->wait(), 3);

  // The interpreter's message about a command it cannot find goes to standard error.
  child = common::Process::start({.program = "cmd.exe",
                                  .args = {"/C", "no-such-command-anywhere"},
                                  .stdout_mode = common::Stdio::pipe,
                                  .stderr_mode = common::Stdio::pipe});
  ASSERT_TRUE(child.ok()) << child.error();
  EXPECT_EQ(read_all(child->stdout_pipe()), "");
  EXPECT_FALSE(read_all(child->stderr_pipe()).empty());
  EXPECT_NE(*child->wait(), 0);
}

TEST(Win32Process, KillEndsTheChildThroughItsHandle) {
  // "pause" waits for a key, so the child keeps running until it is killed.
  auto child = common::Process::start({.program = "cmd.exe", .args = {"/C", "pause"}});
  ASSERT_TRUE(child.ok()) << child.error();
  EXPECT_FALSE(child->try_wait().has_value());
  EXPECT_TRUE(child->kill_tree().ok());
  EXPECT_TRUE(child->wait().ok());
  // Without own_group, a second kill_tree after the wait reports failure.
  EXPECT_FALSE(child->kill_tree().ok());
}

TEST(Win32Process, TheSdkSettingsAreWithheldInAnyCase) {
  windows_test::scoped_env password("KORRIN_SDK_FTP_PASSWORD", "sdk-secret");
  // The name is in lower case, so a child must withhold these settings however the name is spelt.
  windows_test::scoped_env lower("korrin_sdk_ftp_user", "sdkuser");
  windows_test::scoped_env kept("KORRIN_TEST_KEPT", "kept");
  // When set is given no arguments, it prints the child's whole environment.
  const std::string environment = run_and_read("cmd.exe", {"/C", "set"});
  EXPECT_NE(environment.find("KORRIN_TEST_KEPT=kept"), std::string::npos) << environment;
  EXPECT_EQ(environment.find("sdk-secret"), std::string::npos);
  EXPECT_EQ(environment.find("sdkuser"), std::string::npos);
}

TEST(Win32Process, KillTreeEndsTheJobEvenAfterTheChildHasExited) {
  auto child =
      common::Process::start({.program = "cmd.exe", .args = {"/C", "pause"}, .own_group = true});
  ASSERT_TRUE(child.ok()) << child.error();
  EXPECT_FALSE(child->has_exited());
  EXPECT_TRUE(child->kill_tree().ok());
  EXPECT_TRUE(child->wait().ok());
  EXPECT_TRUE(child->has_exited());
  // With own_group, the kill goes through the job, so a second kill still succeeds after the child
  // has exited.
  EXPECT_TRUE(child->kill_tree().ok()) << "the job's handle names it alone";
}

// Reads up to the first line feed.
std::string first_line(common::PipeReader& pipe) {
  std::string line;
  char c = 0;
  while (line.find('\n') == std::string::npos) {
    // The pipe is read one byte at a time, so nothing past the first line is taken from it. A
    // failed read or the end of the stream ends the line early.
    auto n = pipe.read(&c, 1);
    if (!n || *n == 0) break;
    line += c;
  }
  return line;
}

TEST(Win32Process, EveryChildEndsWithTheProgramThatStartedIt) {
  // Both ways of starting must take the grandchild down with the program.
  for (const bool own_group : {false, true}) {
    SCOPED_TRACE(own_group ? "in a group of its own" : "plain");
    std::vector<std::string> args = {"--keep-child"};
    if (own_group) args.push_back("--own-group");
    auto program = common::Process::start(
        {.program = stand_in_tool(), .args = args, .stdout_mode = common::Stdio::pipe});
    ASSERT_TRUE(program.ok()) << program.error();
    const std::string line = first_line(program->stdout_pipe());
    ASSERT_FALSE(line.empty()) << "the program could not start its child";
    const DWORD child_id = static_cast<DWORD>(std::stoul(line));
    HANDLE child = ::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, child_id);
    ASSERT_NE(child, nullptr);
    // A zero timeout only polls: WAIT_TIMEOUT shows the grandchild is still running before the
    // kill.
    EXPECT_EQ(::WaitForSingleObject(child, 0), static_cast<DWORD>(WAIT_TIMEOUT));

    // Ended as a crash or Task Manager ends it: no code of its own runs.
    ASSERT_TRUE(program->kill_tree().ok());
    ASSERT_TRUE(program->wait().ok());
    // The test waits up to 60 seconds. A grandchild still running after that is terminated here so
    // it cannot outlive the test, and the check below then fails.
    const bool ended = ::WaitForSingleObject(child, 60000) == WAIT_OBJECT_0;
    if (!ended) ::TerminateProcess(child, 1);
    ::CloseHandle(child);
    EXPECT_TRUE(ended);
  }
}

TEST(Win32Process, AMissingProgramFailsWithTheSystemsText) {
  auto child = common::Process::start({.program = "no-such-tool-here.exe"});
  ASSERT_FALSE(child.ok());
  // Error 2 is the system's code for a file that is not found.
  EXPECT_NE(child.error().find("(os error 2)"), std::string::npos) << child.error();
}

TEST(Win32FindProgram, SearchesTheExecutableFolderSystemWindowsThenPathNeverTheCurrentFolder) {
  const std::string own = *common::executable_dir();
  windows_test::temp_folder path_folder;
  windows_test::temp_folder current;
  windows_test::write_file(path_folder / "probe-tool.exe", "x");
  windows_test::write_file(path_folder / "cmd.exe", "x");
  windows_test::write_file(path_folder / "stand_in_tool.exe", "x");
  windows_test::write_file(current / "only-here.exe", "x");
  // The entry "." and the relative name in PATH must still not lead the search into the current
  // folder.
  windows_test::scoped_env path("PATH", path_folder.text() + ";.;relative");
  const std::filesystem::path was = std::filesystem::current_path();
  // The current folder holds only-here.exe, so finding that file would show that the current
  // folder was searched.
  std::filesystem::current_path(current.path());

  // Windows compares file names without regard to case, so both sides are folded before they are
  // compared.
  auto lower = [](std::string text) {
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  wchar_t system[MAX_PATH];
  ::GetSystemDirectoryW(system, MAX_PATH);
  // The executable's folder before PATH, the system folder before PATH, then PATH.
  EXPECT_EQ(*common::find_program("stand_in_tool"), own + "\\stand_in_tool.exe");
  EXPECT_EQ(lower(*common::find_program("cmd.exe")),
            lower(common::win32::narrow(system) + "\\cmd.exe"));
  EXPECT_EQ(*common::find_program("probe-tool"), path_folder / "probe-tool.exe");
  EXPECT_FALSE(common::find_program("only-here.exe").ok());
  // A path is taken as given.
  EXPECT_EQ(*common::find_program("C:\\x\\y.exe"), "C:\\x\\y.exe");
  std::filesystem::current_path(was);
}

TEST(Win32CommandInterpreter, RunsBatchFilesFoundOnPath) {
  windows_test::temp_folder folder;
  // %~1 is the first argument with its quotes removed. The target's name holds &, parentheses, ^
  // and !, each of which is special to the interpreter.
  windows_test::write_file(folder / "marker.cmd", "@echo made> \"%~1\"\r\n");
  windows_test::scoped_env path(
      "PATH", folder.text() + ";" + common::environment_variable("PATH").value_or(""));
  const std::string target = folder / "a&b (c^d) e!.txt";
  ASSERT_TRUE(common::run_command({"marker", target}).ok());
  // echo writes "made" and CR LF with no trailing blank, because none stands before the >.
  EXPECT_EQ(windows_test::read_file(target), "made\r\n");
}

}  // namespace
