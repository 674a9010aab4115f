/*
 * Starts the built trimlet binary as a child process and checks its status, both streams, the
 * bundles, and what stays in its temporary folder. TrimletRun gives each test its own tree, with
 * ORPATH, TMPDIR and PATH pointing inside it. So uglifyjs is missing unless a test writes a fake
 * script into bin. Later tests use signals, pipes, mount namespaces, address-space limits and
 * special files to reach the stop and failure paths.
 */
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support.h"
#include "support/flock_waiters.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace {

// The sanitizer's shadow memory takes far more address space than any limit a test sets.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
// Clang reports the sanitizer through __has_feature, GCC through the macro checked above. A
// compiler with neither counts as running without it.
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

using test_support::read_file;
using test_support::scoped_env;
using test_support::temp_folder;
using test_support::write_file;

// Runs the binary at TRIMLET_PATH with these words as its arguments, and returns its status and
// captured output.
test_support::run_result trimlet(std::vector<std::string> args) {
  return test_support::run(TRIMLET_PATH, std::move(args));
}

TEST(TrimletCli, HelpAndVersionEndWithStatusZero) {
  for (const char* flag : {"-V", "--version"}) {
    auto result = trimlet({flag});
    EXPECT_EQ(result.status, 0);
    // The version flag prints the bare version line on standard output.
    EXPECT_EQ(result.out, "trimlet 0.1.0\n");
  }
  auto help = trimlet({"--help"});
  EXPECT_EQ(help.status, 0);
  // Only checks that each text appears somewhere in the help; their order is not checked.
  for (const char* text :
       {"Utility minify sablon / oriel files", "Usage:", "EXTRA", "-b,--boot BOOT",
        "List of boot files to minify", "-l,--list LIST", "List of files to minify", "-i,--sablon",
        "minify sablon files", "-p,--oriel", "minify oriel files"}) {
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  }
}

// Every usage error ends with status 2, nothing on standard output, and the usage on standard
// error.
TEST(TrimletCli, UsageErrorsEndWithStatusTwoAndTheUsage) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // An empty expected error means only the usage is checked, because every string starts with "".
  // The cases are: a second positional word, an unknown option, a --boot with no value, and
  // "-p=1". Short switches are not looked at for "=", so "-p=1" is left to the parser. "--sablon="
  // counts as given a value, because only the "=" is looked for.
  const Case cases[] = {
      {{"-i", "one.js", "two.js"}, ""},
      {{"--unknown"}, ""},
      {{"-p", "--boot"}, ""},
      // The switches take no value, not even one that says what the bare switch says.
      {{"--oriel=no"}, "error: --oriel takes no value: --oriel=no\n"},
      {{"--oriel=0"}, "error: --oriel takes no value: --oriel=0\n"},
      {{"--sablon=1"}, "error: --sablon takes no value: --sablon=1\n"},
      {{"-i", "--oriel=true"}, "error: --oriel takes no value: --oriel=true\n"},
      {{"-l", "a.js", "--sablon="}, "error: --sablon takes no value: --sablon=\n"},
      {{"-p=1"}, ""},
  };
  for (const auto& c : cases) {
    // Each case is named in failure output by its last word.
    SCOPED_TRACE(c.args.back());
    auto result = trimlet(c.args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with(c.error)) << result.err;
    EXPECT_NE(result.err.find("Usage: trimlet"), std::string::npos) << result.err;
  }
}

TEST(TrimletCli, WithoutAModeNothingRuns) {
  // With no arguments at all, the missing mode is a run failure (status 1), not a usage error.
  auto result = trimlet({});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "Error: Need to choose a package to build, try --help to see help info\n");
}

// A working copy under ORPATH with a private temporary folder, without uglifyjs unless asked.
class TrimletRun : public ::testing::Test {
 protected:
  // PATH holds only root/bin, which the fixture leaves uncreated, so uglifyjs cannot be found
  // until a test writes one there. The sablon outputs sit at $ORPATH/../sablon/app, so that folder
  // is made up front.
  TrimletRun()
      : orpath_("ORPATH", root_ / "or"),
        tmpdir_("TMPDIR", root_ / "tmp"),
        path_("PATH", root_ / "bin") {
    write_file(root_.path() / "or/a.js", "var a = 1;\n");
    write_file(root_.path() / "or/b.js", "var b = 2;\n");
    std::filesystem::create_directories(root_.path() / "tmp");
    std::filesystem::create_directories(root_.path() / "sablon/app");
  }

  std::string tree(const std::string& name) { return read_file(root_.path() / name); }
  // Counts the entries in the run's TMPDIR. The tests read the count as the number of staging
  // folders left.
  std::size_t staging_folders() {
    return std::distance(std::filesystem::directory_iterator(root_.path() / "tmp"),
                         std::filesystem::directory_iterator());
  }

  temp_folder root_;
  scoped_env orpath_;
  scoped_env tmpdir_;
  scoped_env path_;
};

TEST_F(TrimletRun, SablonWinsOverOrielAndTakesTheListsGiven) {
  // The positional string splits into two entries, b.js then a.js, for the system job. --boot "x"
  // is ignored in sablon mode.
  auto result =
      trimlet({"-p", "-i", "--list", "$ORPATH/a.js", "$ORPATH/b.js \t$ORPATH/a.js", "--boot", "x"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(
      result.out,
      "Sablon - ux: start\nSablon - ux: Concatenating files\nSablon - ux: Concatenating done\n"
      "Sablon - ux: Processing files\nSablon - ux: done\n\n"
      "Sablon - system: start\nSablon - system: Concatenating files\nSablon - system: "
      "Concatenating done\n"
      "Sablon - system: Processing files\nSablon - system: done\n\n");
  // With no uglifyjs, each minified bundle is the plain concatenation, as system.js shows.
  EXPECT_EQ(tree("sablon/app/ux-debug.js"), "var a = 1;\n");
  EXPECT_EQ(tree("sablon/app/system-debug.js"), "var b = 2;\nvar a = 1;\n");
  EXPECT_EQ(tree("sablon/app/system.js"), "var b = 2;\nvar a = 1;\n");
  EXPECT_EQ(staging_folders(), 0u) << "a run that succeeds leaves no staging folder";
}

TEST_F(TrimletRun, UnsetOrpathStopsBeforeTheFirstJob) {
  // With ORPATH unset, the first oriel job cannot expand its output path. Creation fails before
  // anything is staged.
  scoped_env orpath("ORPATH", std::nullopt);
  // An empty --boot is a value like any other: the built-in list applies.
  for (const auto& args : std::vector<std::vector<std::string>>{{"-p"}, {"-p", "--boot", ""}}) {
    auto result = trimlet(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Error: Could not expand path for file: $ORPATH/system-boot.js\n");
  }
  EXPECT_EQ(staging_folders(), 0u) << "nothing was staged, so no folder stays";
}

TEST_F(TrimletRun, AFailingSecondJobLeavesTheFirstJobsBundles) {
  // Old bundles for the second job show that a failing job leaves its outputs untouched.
  write_file(root_.path() / "or/system-debug.js", "old");
  write_file(root_.path() / "or/system.js", "old");
  auto result =
      trimlet({"-p", "--boot", "$ORPATH/a.js", "--list", "$ORPATH/b.js $ORPATH/missing.js"});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(result.err.ends_with("\nError: No such file or directory (os error 2)\n"))
      << result.err;
  // Compares only the first 11 bytes, the length of a.js's text.
  EXPECT_EQ(tree("or/system-boot-debug.js").substr(0, 11), "var a = 1;\n");
  EXPECT_EQ(tree("or/system-debug.js"), "old");
  EXPECT_EQ(tree("or/system.js"), "old");
  // The css job after the failure is never created, so it leaves no output and prints no progress.
  EXPECT_FALSE(std::filesystem::exists(root_.path() / "or/system-styles.css"));
  EXPECT_EQ(result.out.find("Oriel - css"), std::string::npos);
}

TEST_F(TrimletRun, AnUnsetVariableInAnEntryIsReportedWithItsCause) {
  // The report for an unset ${…} variable carries the lookup's cause under "Caused by:".
  auto result = trimlet({"-i", "--list", "$ORPATH/a.js ${NO_SUCH_VARIABLE}/b.js"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "Error: error looking key 'NO_SUCH_VARIABLE' up: environment variable not found\n\n"
            "Caused by:\n    environment variable not found\n");
}

TEST_F(TrimletRun, FailedRunsLeaveNoStagingFolder) {
  // One failure in each mode, both after staging has started. The folder is still gone at the end.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"-i", "--list", "$ORPATH/a.js $ORPATH/missing.js"},
           {"-p", "--boot", "$ORPATH/a.js", "--list", "$ORPATH/missing.js"},
       }) {
    auto result = trimlet(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.ends_with("Error: No such file or directory (os error 2)\n"))
        << result.err;
    EXPECT_EQ(staging_folders(), 0u);
  }
}

TEST_F(TrimletRun, SwitchValuesAfterAValueOptionOrTheEndOfOptionsAreEntries) {
  // Not usage errors: these words are entries, files that do not exist.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"-i", "--list", "--sablon=1"},
           {"-il", "--oriel=no"},
           {"-i", "--", "--oriel=0"},
       }) {
    SCOPED_TRACE(args.back());
    auto result = trimlet(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.ends_with("Error: No such file or directory (os error 2)\n"))
        << result.err;
  }
}

TEST_F(TrimletRun, AnUnusableTemporaryFolderFailsOnlyWhenTheFirstJobStages) {
  // TMPDIR names a folder that does not exist.
  scoped_env tmpdir("TMPDIR", root_ / "no-such-folder");
  {
    scoped_env orpath("ORPATH", std::nullopt);
    // The path failure comes first, which shows that the staging folder is not needed until a job
    // stages.
    auto result = trimlet({"-p"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Error: Could not expand path for file: $ORPATH/system-boot.js\n");
  }
  // Here the first job gets as far as printing "start" before the missing temporary folder stops
  // it.
  auto result = trimlet({"-i", "--list", "$ORPATH/a.js"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "Sablon - ux: start\n");
  EXPECT_EQ(result.err, "Error: No such file or directory (os error 2)\n");
}

TEST_F(TrimletRun, EntriesThatAreNotRegularFilesAreRefusedWithoutBeingRead) {
  const std::string fifo = root_ / "or/fifo.js";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  const std::string device_link = root_ / "or/zero.js";
  // A symlink to /dev/zero must be refused just like /dev/zero itself.
  std::filesystem::create_symlink("/dev/zero", device_link);
  std::filesystem::create_symlink(root_ / "or/a.js", root_ / "or/link.js");
  // A pipe without a writer would block for ever, /dev/zero would be read without end.
  for (const std::string& entry : {fifo, std::string("/dev/zero"), device_link}) {
    SCOPED_TRACE(entry);
    // a.js comes first, so concatenation has started ("Concatenating files") when the bad entry is
    // refused.
    auto result = trimlet({"-i", "--list", "$ORPATH/a.js " + entry});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "Sablon - ux: start\nSablon - ux: Concatenating files\n");
    EXPECT_EQ(result.err, "Error: Could not read " + entry + ": the file is not a regular file\n");
    EXPECT_EQ(staging_folders(), 0u);
  }
  // --list gives ux link.js, and the positional word gives system link.js. The link resolves to
  // a.js's text.
  auto linked = trimlet({"-i", "--list", "$ORPATH/link.js", "$ORPATH/link.js"});
  EXPECT_EQ(linked.status, 0) << linked.err;
  EXPECT_EQ(tree("sablon/app/system-debug.js"), "var a = 1;\n") << "a link to a file is followed";
}

// Whether the process is gone or only waits to be reaped by whoever inherited it.
bool has_ended(int pid) {
  // A pid with no readable stat file is taken as gone.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  // The command name sits in parentheses and may itself hold ") ", so the last one is taken. The
  // state letter follows it, and 'Z' is a zombie.
  auto after_name = line.rfind(") ");
  return after_name != std::string::npos && line[after_name + 2] == 'Z';
}

TEST_F(TrimletRun, StoppedDuringTheMinifierEndsItAndLeavesNoStagingFolder) {
  // An uglifyjs that starts a process of its own, tells both ids, and waits to be killed.
  const std::string started = root_ / "started";
  // Both pids go to a .tmp file that is then renamed, so the test never reads a half-written line.
  // `wait` keeps the fake alive until it is killed.
  write_file(root_.path() / "bin/uglifyjs",
             "#!/bin/sh\n/bin/sleep 1000 &\necho $$ $! > \"$STARTED.tmp\"\n"
             "/bin/mv \"$STARTED.tmp\" \"$STARTED\"\nwait\n");
  std::filesystem::permissions(root_.path() / "bin/uglifyjs", std::filesystem::perms::owner_all);
  scoped_env started_variable("STARTED", started);
  // SIGPIPE stands for the reader of standard output going away, as when korrin closes.
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) {
    SCOPED_TRACE(strsignal(signal));
    std::filesystem::remove(started);
    auto child = common::Process::start({.program = TRIMLET_PATH,
                                         .args = {"-i", "--list", "$ORPATH/a.js", "$ORPATH/b.js"},
                                         .stdout_mode = common::Stdio::pipe});
    ASSERT_TRUE(child.ok()) << child.error();
    if (!test_support::eventually([&] { return std::filesystem::exists(started); })) {
      (void)child->kill_tree();
      (void)child->wait();
      FAIL() << "uglifyjs did not start";
    }
    EXPECT_EQ(staging_folders(), 1u);
    if (signal == SIGPIPE) {
      // Closing the test's read end of trimlet's standard output makes trimlet's next write fail
      // with a broken pipe.
      child->stdout_pipe().close();
    } else {
      ASSERT_EQ(::kill(child->id(), signal), 0);
    }
    const bool stopped = test_support::eventually([&] { return child->has_exited(); });
    // kill_tree is a fallback, so a trimlet that did not stop cannot outlive this iteration.
    if (!stopped) (void)child->kill_tree();
    (void)child->wait();
    EXPECT_TRUE(stopped);
    // trimlet is expected to end by the very signal it got, not with an exit status.
    EXPECT_EQ(child->ending_signal(), signal);
    EXPECT_EQ(staging_folders(), 0u);
    int minifier = 0, its_child = 0;
    std::ifstream(started) >> minifier >> its_child;
    ASSERT_GT(minifier, 0);
    ASSERT_GT(its_child, 0);
    // The fake minifier and its background sleep must both end, not merely be orphaned.
    EXPECT_TRUE(
        test_support::eventually([&] { return has_ended(minifier) && has_ended(its_child); }));
    // Left over, they would hold the test's output open: end them here.
    for (int pid : {minifier, its_child}) {
      if (!has_ended(pid)) ::kill(pid, SIGKILL);
    }
  }
  // No stopped run got far enough to write the ux bundle.
  EXPECT_FALSE(std::filesystem::exists(root_.path() / "sablon/app/ux.js"));
}

// Installed as korrin installs it, with the keeper in the folder above its own, trimlet keeps its
// minifier's tree: killed alone, it leaves no minifier nor any process the minifier started.
TEST_F(TrimletRun, KilledAloneItLeavesNoMinifier) {
  // This layout puts the keeper in the folder above trimlet's bin, the second place keep_children
  // looks.
  const auto program = root_.path() / "program";
  std::filesystem::create_directories(program / "bin");
  std::filesystem::copy_file(TRIMLET_PATH, program / "bin/trimlet");
  std::filesystem::copy_file(KORRIN_KEEPER, program / "korrin_keeper");
  // Ids as /proc shows them: a kept minifier has ids of its own namespace in $$ and $!.
  const std::string started = root_ / "started";
  // Each pid is read from /proc/self/stat, as the comment above explains. The background shell
  // writes its own pid and then execs sleep, so that pid becomes the sleep's. The parent waits for
  // the .child file to be non-empty before writing both ids.
  write_file(root_.path() / "bin/uglifyjs",
             "#!/bin/sh\nread -r self rest </proc/self/stat\n"
             "/bin/sh -c 'read -r p r </proc/self/stat; echo $p > \"$STARTED.child\"; "
             "exec /bin/sleep 1000' &\n"
             "while [ ! -s \"$STARTED.child\" ]; do /bin/sleep 0.1; done\n"
             "echo $self $(/bin/cat \"$STARTED.child\") > \"$STARTED.tmp\"\n"
             "/bin/mv \"$STARTED.tmp\" \"$STARTED\"\nwait\n");
  std::filesystem::permissions(root_.path() / "bin/uglifyjs", std::filesystem::perms::owner_all);
  scoped_env started_variable("STARTED", started);
  auto child = common::Process::start({.program = (program / "bin/trimlet").string(),
                                       .args = {"-i", "--list", "$ORPATH/a.js", "$ORPATH/b.js"},
                                       .stdout_mode = common::Stdio::pipe});
  ASSERT_TRUE(child.ok()) << child.error();
  const bool minifying = test_support::eventually([&] { return std::filesystem::exists(started); });
  // trimlet alone, by its id: not reaped yet, the id is its own.
  ASSERT_EQ(::kill(child->id(), SIGKILL), 0);
  (void)child->wait();
  // Checked only after the kill, so trimlet is killed even when uglifyjs never started.
  ASSERT_TRUE(minifying) << "uglifyjs did not start";
  int minifier = 0, its_child = 0;
  std::ifstream(started) >> minifier >> its_child;
  ASSERT_GT(minifier, 0);
  ASSERT_GT(its_child, 0);
  // trimlet was killed with no chance to clean up, so only the keeper can end these processes.
  EXPECT_TRUE(
      test_support::eventually([&] { return has_ended(minifier) && has_ended(its_child); }));
  for (int pid : {minifier, its_child}) {
    if (!has_ended(pid)) ::kill(pid, SIGKILL);
  }
}

// Only a reader gone away stops the run: output that cannot be written for another reason (a full
// disk) is lost, and the bundles are built.
TEST_F(TrimletRun, StandardOutputOnAFullDeviceStopsNothing) {
  // Writes to /dev/full fail with "no space" rather than a broken pipe, so on_failed_write must
  // not stop the run.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // The shell only redirects standard output; exec makes trimlet itself the process whose status
  // is returned.
  auto result = test_support::run("/bin/sh", {"-c", "exec \"$0\" \"$@\" >/dev/full", TRIMLET_PATH,
                                              "-i", "--list", "$ORPATH/a.js", "$ORPATH/b.js"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err.find("Error:"), std::string::npos) << result.err;
  // The system job got the single positional b.js.
  EXPECT_EQ(tree("sablon/app/system.js"), "var b = 2;\n");
  EXPECT_EQ(staging_folders(), 0u);
}

TEST_F(TrimletRun, AFailedMinifierLeavesThePlainConcatenationAndSaysSo) {
  const std::string ux_plain = "var a = 1;\nvar b = 2;\n";
  const std::string system_plain = "var b = 2;\n";
  const std::string plain = "; the minified bundle is the plain concatenation\n";
  struct Case {
    std::string ending;
    std::optional<std::string> script;  // the fake uglifyjs; none on PATH without one
    bool minified;
    std::string err;  // for each of the two jobs
  };
  // In each case uglifyjs fails in a different way. The run still ends with status 0 and every
  // bundle falls back to the plain concatenation. In the success case the fake writes to its
  // seventh argument, and that text becomes the minified bundle.
  const Case cases[] = {
      {"exit 0", "printf MIN > \"$7\"", true, ""},
      {"exit 1 without writing", "echo 'Parse error' >&2; exit 1", false,
       "Parse error\nuglifyjs failed with exit status 1" + plain},
      {"garbage then exit 1", "printf '\\001garbage' > \"$7\"; exit 1", false,
       "uglifyjs failed with exit status 1" + plain},
      {"killed mid-write", "printf 'var half_wri' > \"$7\"; kill -KILL $$", false,
       "uglifyjs was ended by signal 9" + plain},
      {"missing", std::nullopt, false,
       "uglifyjs: command not found\nuglifyjs could not be started" + plain},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ending);
    // bin is cleared each time, so the "missing" case has no uglifyjs on PATH.
    std::filesystem::remove_all(root_.path() / "bin");
    if (c.script) {
      write_file(root_.path() / "bin/uglifyjs", "#!/bin/sh\n" + *c.script + "\n");
      std::filesystem::permissions(root_.path() / "bin/uglifyjs",
                                   std::filesystem::perms::owner_all);
    }
    // ux gets a.js then b.js; system gets b.js alone.
    auto result = trimlet({"-i", "--list", "$ORPATH/a.js $ORPATH/b.js", "$ORPATH/b.js"});
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.out.ends_with("Sablon - system: done\n\n")) << result.out;
    // Both jobs fail the same way, so the same text appears twice.
    EXPECT_EQ(result.err, c.err + c.err);
    EXPECT_EQ(tree("sablon/app/ux.js"), c.minified ? "MIN" : ux_plain);
    EXPECT_EQ(tree("sablon/app/system.js"), c.minified ? "MIN" : system_plain);
    EXPECT_EQ(tree("sablon/app/ux-debug.js"), ux_plain);
    EXPECT_EQ(staging_folders(), 0u);
  }
}

// Both runs share one TMPDIR but have different ORPATHs. Since staging file names are fixed, only
// separate staging folders keep the two bundles apart.
TEST_F(TrimletRun, RunsAtTheSameTimeKeepTheirBundlesApart) {
  // Large inputs keep both runs writing their staging files at the same time.
  const std::string one(8 << 20, '1');
  const std::string two(8 << 20, '2');
  write_file(root_.path() / "one/or/x.js", one);
  write_file(root_.path() / "two/or/x.js", two);
  std::filesystem::create_directories(root_.path() / "one/sablon/app");
  std::filesystem::create_directories(root_.path() / "two/sablon/app");

  auto start = [&](const char* which) {
    // The variable is set only while the child starts; the child keeps the value it inherited.
    scoped_env orpath("ORPATH", root_ / (std::string(which) + "/or"));
    return common::Process::start({.program = TRIMLET_PATH,
                                   .args = {"-i", "-l", "$ORPATH/x.js", "$ORPATH/x.js"},
                                   .stdout_mode = common::Stdio::pipe,
                                   .stderr_mode = common::Stdio::pipe});
  };
  auto first = start("one");
  auto second = start("two");
  ASSERT_TRUE(first.ok() && second.ok());
  // Both pipes are drained before waiting, so a child blocked on a full pipe cannot hang the wait.
  for (auto* child : {&*first, &*second}) {
    test_support::read_all(child->stdout_pipe());
    test_support::read_all(child->stderr_pipe());
    EXPECT_EQ(*child->wait(), 0);
  }
  // EXPECT_TRUE rather than EXPECT_EQ, so a mismatch does not print 8 MiB of text.
  EXPECT_TRUE(tree("one/sablon/app/ux-debug.js") == one);
  EXPECT_TRUE(tree("one/sablon/app/system.js") == one);
  EXPECT_TRUE(tree("two/sablon/app/ux-debug.js") == two);
  EXPECT_TRUE(tree("two/sablon/app/system.js") == two);
}

TEST_F(TrimletRun, ATemporaryFolderOnAnotherFileSystemStillReplacesTheBundles) {
  temp_folder shm("/dev/shm");
  struct stat a {
  }, b{};
  // Skips when /dev/shm gave no folder, when either stat fails, or when both paths are on the same
  // device.
  if (shm.path().empty() || ::stat(root_.path().c_str(), &a) != 0 ||
      ::stat(shm.path().c_str(), &b) != 0 || a.st_dev == b.st_dev) {
    GTEST_SKIP() << "/dev/shm is not another file system here";
  }
  scoped_env tmpdir("TMPDIR", shm.path().string());
  write_file(root_.path() / "sablon/app/ux-debug.js", "old debug");
  write_file(root_.path() / "sablon/app/ux.js", "old min");
  auto result = trimlet({"-i", "--list", "$ORPATH/a.js", "$ORPATH/b.js"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(tree("sablon/app/ux-debug.js"), "var a = 1;\n");
  EXPECT_EQ(tree("sablon/app/ux.js"), "var a = 1;\n");
  EXPECT_EQ(tree("sablon/app/system.js"), "var b = 2;\n");
  // Four entries: the two bundles of each sablon job, with no staging copy beside them.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_.path() / "sablon/app"),
                          std::filesystem::directory_iterator()),
            4)
      << "no copy is left beside the bundles";
  // The staging folder in the other file system was removed as well.
  EXPECT_TRUE(std::filesystem::is_empty(shm.path()));
}

TEST_F(TrimletRun, AStartRemovesTheStagingFoldersOfKilledRunsButNotOfRunningOnes) {
  // While the file named by $HOLD exists, uglifyjs waits, having said so in $HOLD.started.
  write_file(root_.path() / "bin/uglifyjs",
             "#!/bin/sh\n[ -n \"$HOLD\" ] || exit 0\n: > \"$HOLD.started\"\n"
             "while [ -e \"$HOLD\" ]; do /bin/sleep 0.05; done\n");
  std::filesystem::permissions(root_.path() / "bin/uglifyjs", std::filesystem::perms::owner_all);
  // start_held returns only once the fake uglifyjs reports it has started, so that run's staging
  // folder exists by then.
  auto start_held = [&](const std::string& hold) {
    write_file(hold, "");
    scoped_env held("HOLD", hold);
    auto child = common::Process::start(
        {.program = TRIMLET_PATH, .args = {"-i", "--list", "$ORPATH/a.js", "$ORPATH/b.js"}});
    EXPECT_TRUE(child.ok()) << child.error();
    EXPECT_TRUE(
        test_support::eventually([&] { return std::filesystem::exists(hold + ".started"); }));
    return child;
  };
  const std::string hold_running = root_ / "hold-running";
  const std::string hold_killed = root_ / "hold-killed";
  auto running = start_held(hold_running);
  auto killed = start_held(hold_killed);
  ASSERT_TRUE(running.ok() && killed.ok());
  // A SIGKILL gives the run no chance to remove its folder.
  ASSERT_EQ(::kill(killed->id(), SIGKILL), 0);
  (void)killed->wait();
  // Removing the hold lets the orphaned fake uglifyjs of the killed run leave its loop.
  std::filesystem::remove(hold_killed);
  ASSERT_EQ(staging_folders(), 2u);

  // This run starts by removing the ended run's folder, keeps the folder the running one still
  // holds, and removes its own at the end. That leaves one folder.
  auto later = trimlet({"-i", "--list", "$ORPATH/b.js", "$ORPATH/a.js"});
  EXPECT_EQ(later.status, 0) << later.err;
  // HOLD is unset here, so the fake writes nothing and the bundle is the plain concatenation of
  // b.js.
  EXPECT_EQ(tree("sablon/app/ux.js"), "var b = 2;\n");
  EXPECT_EQ(staging_folders(), 1u) << "the killed run's folder is gone, the running one's stays";

  // Once released, the held run finishes and writes its own bundle over the later one's.
  std::filesystem::remove(hold_running);
  EXPECT_EQ(*running->wait(), 0);
  EXPECT_EQ(staging_folders(), 0u);
  EXPECT_EQ(tree("sablon/app/ux.js"), "var a = 1;\n") << "the running run went on to its end";
}

// Two runs on a small file system of their own: the first fills it and fails, the second must find
// the space free again. The file system is a tmpfs mounted in a mount namespace of one thread, so
// the mount is seen by that thread and its children only and goes away with them. Mounting needs
// root (CI runs as root); elsewhere the test is skipped.
TEST_F(TrimletRun, AFullTemporaryFileSystemIsFreeAgainForTheNextRun) {
  const auto small = root_.path() / "small";
  std::filesystem::create_directories(small);
  // 1 MiB cannot be staged in the 256 KiB tmpfs mounted below.
  write_file(root_.path() / "big.js", std::string(1 << 20, 'x'));

  struct Outcome {
    std::string skipped;
    test_support::run_result full, good;
    std::size_t folders_after_full = 0;
    std::string bundle;
  } outcome;
  // unshare acts on this thread alone. Remounting "/" as recursively private keeps the tmpfs from
  // spreading back to the host's mounts, and the child processes inherit the namespace.
  std::thread([&] {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=256k") != 0) {
      outcome.skipped = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
      return;
    }
    std::filesystem::create_directories(small / "or");
    std::filesystem::create_directories(small / "sablon/app");
    std::filesystem::create_directories(small / "tmp");
    write_file(small / "or/a.js", "var a = 1;\n");
    scoped_env orpath("ORPATH", (small / "or").string());
    scoped_env tmpdir("TMPDIR", (small / "tmp").string());

    outcome.full = trimlet({"-i", "--list", root_ / "big.js"});
    // Counted inside this thread, the only place where the mount is visible.
    outcome.folders_after_full = std::distance(std::filesystem::directory_iterator(small / "tmp"),
                                               std::filesystem::directory_iterator());
    // The second run succeeds only if the first freed the space it filled.
    outcome.good = trimlet({"-i", "--list", "$ORPATH/a.js", "$ORPATH/a.js"});
    outcome.bundle = read_file(small / "sablon/app/system-debug.js");
    ::umount2(small.c_str(), MNT_DETACH);
  }).join();
  // The skip is made here on the test's thread, after the join; a skip inside the lambda would
  // only return from the lambda.
  if (!outcome.skipped.empty()) GTEST_SKIP() << outcome.skipped;

  EXPECT_EQ(outcome.full.status, 1);
  EXPECT_TRUE(outcome.full.err.ends_with("Error: No space left on device (os error 28)\n"))
      << outcome.full.err;
  EXPECT_EQ(outcome.folders_after_full, 0u);
  EXPECT_EQ(outcome.good.status, 0) << outcome.good.err;
  EXPECT_EQ(outcome.bundle, "var a = 1;\n");
}

// Runs trimlet with at most `kib` KiB of address space.
test_support::run_result trimlet_within(int kib, std::vector<std::string> args) {
  // The shell sets the limit and then execs trimlet ($0) with the remaining words. The limit is in
  // KiB, so 1 << 20 is 1 GiB.
  args.insert(args.begin(),
              {"-c", "ulimit -v " + std::to_string(kib) + " && exec \"$0\" \"$@\"", TRIMLET_PATH});
  return test_support::run("/bin/sh", std::move(args));
}

TEST_F(TrimletRun, RunningOutOfMemoryIsAReportedFailure) {
  if (kAddressSanitizer) GTEST_SKIP() << "no address-space limit under the address sanitizer";
  // Sparse files: they take no disk.
  const std::string big = root_ / "or/big.js";
  write_file(big, "");
  // 2 GiB, twice the address space allowed below.
  std::filesystem::resize_file(big, std::uintmax_t{2} << 30);
  {
    SCOPED_TRACE("an entry larger than the memory left");
    // The whole entry is larger than what can be allocated, and it is refused with a read error
    // rather than an out-of-memory failure.
    auto result = trimlet_within(1 << 20, {"-i", "--list", "$ORPATH/a.js " + big});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "Sablon - ux: start\nSablon - ux: Concatenating files\n");
    EXPECT_EQ(result.err,
              "Error: Could not read " + big + ": the file is too large to hold in memory\n");
    EXPECT_EQ(staging_folders(), 0u);
  }
  {
    SCOPED_TRACE("style sheets that fit one by one but not joined");
    for (const char* sheet : {"flatui.css", "ext-6.css", "app/ux/hsvwheel/_css/wheel.css",
                              "app/pd/css/styles.css", "app/login/css/template.css"}) {
      // Each sheet is tiny; their paths are fixed because the css job takes no list from the
      // arguments.
      write_file(root_.path() / "or" / sheet, "a{color:red}");
    }
    write_file(root_.path() / "or/flags.css", "");
    // A 48 MiB sparse flags.css fits the 128 MiB limit on its own but not once joined with the
    // rest.
    std::filesystem::resize_file(root_.path() / "or/flags.css", 48 << 20);
    // Both script jobs get only a.js, so the css job is the one that runs out of memory.
    auto result = trimlet_within(
        128 << 10, {"-p", "--boot", "$ORPATH/a.js", "--list", "$ORPATH/a.js", "$ORPATH/a.js"});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.out.ends_with("Oriel - css: Processing files\n")) << result.out;
    // The bad_alloc escapes to main, where exception_text turns it into "Out of memory".
    EXPECT_TRUE(result.err.ends_with("\nError: Out of memory\n")) << result.err;
    // The unwinding that carried the exception to main has removed the staging folder.
    EXPECT_EQ(staging_folders(), 0u);
  }
}

}  // namespace
