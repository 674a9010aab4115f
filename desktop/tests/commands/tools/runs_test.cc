/*
 * Runs each tool runner against the fake tool in a ToolFolderTest folder, scripting what the tool
 * writes and how it exits, then checks the events the window received, the arguments the tool
 * recorded and the folder it ran in. The tests show how each runner maps standard output and
 * standard error to status or error events, and that escape sequences written by the tool never
 * reach an event. Refusals happen before any tool starts. Large or early standard error neither
 * stalls the run nor loses, doubles or reorders bytes, even when the temporary folder cannot take
 * a spill file.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "commands/bodies.h"
#include "commands/tools/exporter_run.h"
#include "commands/tools/kilnery_run.h"
#include "commands/tools/packer_run.h"
#include "commands/tools/trimlet_run.h"
#include "numbered_lines.h"
#include "text/os_error.h"
#include "process/process.h"
#include "tool_folder.h"

namespace korrin::runners {
namespace {

using korrin::testing::SentEvent;
using Events = std::vector<SentEvent>;

// Options holding a zero-millisecond duration, passed to every runner call here that takes
// options.
const RunOptions kNoPause{std::chrono::milliseconds(0)};

class ToolRuns : public korrin::testing::ToolFolderTest {};

// The events with each run of appends to the same stream joined: where a burst is cut into events
// depends on the reads.
Events joined(const Events& events) {
  // Only adjacent non-update events with the same name and error flag are merged; an update, or a
  // change of stream, starts a new entry. For example, "theme-error" events "warning 1\n" then
  // "warning 2\n" become one event carrying both texts.
  Events out;
  for (const auto& e : events) {
    if (!out.empty() && !e.update && !out.back().update && out.back().name == e.name &&
        out.back().error == e.error) {
      out.back().message += e.message;
    } else {
      out.push_back(e);
    }
  }
  return out;
}

TEST_F(ToolRuns, ThemePackerRelaysOutputThenErrorLinesThenDone) {
  // The tool writes to standard error first, yet the expected events put status before error:
  // error lines are relayed after standard output ends. Exit status 3 still ends with a plain
  // "Done".
  script(
      "err:warning 1\\n\n"
      "out:\\e[1A\\e[Jbuilding\\nleft over\\n\n"
      "err:warning 2\n"
      "exit:3\n");
  run_packer(window_, {.theme = "dark", .packages = "a b"}, kNoPause);
  EXPECT_EQ(joined(window_.events()), (Events{
                                  {"theme-status", false, false, "building\nleft over\n"},
                                  {"theme-error", false, true, "warning 1\nwarning 2\n"},
                                  {"theme-done", false, false, "Done"},
                              }));
  // The packages field "a b" reaches the tool as one argument, not split at the space.
  EXPECT_EQ(recorded_args(), (std::vector<std::string>{"-t", "dark", "--package", "a b"}));
  // The packer runs in the test program's current folder, not in the resource folder.
  EXPECT_EQ(recorded_cwd(), std::filesystem::current_path().string());
}

TEST_F(ToolRuns, PackageRunRelaysStandardErrorAsStatusAfterStandardOutput) {
  // Standard error is relayed here as "kilnery-status", not as an error, and it comes after
  // standard output with its escape sequence removed.
  script("err:\\e[2Aproblem\\n\nout:packing\\n\nexit:1\n");
  run_package(window_, {.host = "h", .build_oriel = true}, kNoPause);
  EXPECT_EQ(window_.events(), (Events{
                                  {"kilnery-status", false, false, "packing\n"},
                                  {"kilnery-status", false, false, "problem\n"},
                                  {"kilnery-done", false, false, "Done"},
                              }));
  // The unset user still goes out as "-u" followed by an empty text.
  EXPECT_EQ(recorded_args(),
            (std::vector<std::string>{"-h", "h", "-u", "", "-w", "", "--build-oriel"}));
}

TEST_F(ToolRuns, BuildRunNeverRelaysStandardError) {
  script("out:compiling\\n\nerr:unseen by the view\\n\n");
  // The builder is called through api::builder without options; the script's standard error never
  // shows up among the events.
  api::builder(window_, {.target = "*CURRENT"});
  EXPECT_EQ(window_.events(), (Events{
                                  {"kilnery-status", false, false, "compiling\n"},
                                  {"kilnery-done", false, false, "Done"},
                              }));
}

TEST_F(ToolRuns, MinifierRelaysBothStreamsAsStatusAndEndsWithDone) {
  script(
      "err:Error: Need to choose a package to build, try --help to see help info\\n\n"
      "out:starting\\n\n"
      "exit:1\n");
  // System "x" is neither "p" nor "i", so the tool receives no arguments at all, and both streams
  // still arrive as status events.
  run_trimlet(window_, {.system = "x"}, kNoPause);
  EXPECT_EQ(window_.events(),
            (Events{
                {"trimlet-status", false, false, "starting\n"},
                {"trimlet-status", false, false,
                 "Error: Need to choose a package to build, try --help to see help info\n"},
                {"trimlet-done", false, false, "Done"},
            }));
  EXPECT_TRUE(recorded_args().empty());
}

TEST_F(ToolRuns, ExporterExportsTheRepositoryFolder) {
  script("out:\\e[3Apushed\\n\nerr:remote said no\\n\n");
  // The path refers to this variable and ends in a space. The variable is cleared after the run so
  // that later tests do not see it.
  korrin::testing::set_env("KORRIN_TEST_REPOS", root_.string());
  run_exporter(window_,
               {.destination = "/www",
                .export_ = true,
                .pack = true,
                .repo = "oriel",
                .path = "${KORRIN_TEST_REPOS} "},
               kNoPause);
  korrin::testing::set_env("KORRIN_TEST_REPOS", "");
  EXPECT_EQ(window_.events(), (Events{
                                  {"exporter-status", false, false, "pushed\n"},
                                  {"exporter-error", false, true, "remote said no\n"},
                                  {"exporter-done", false, false, "Done"},
                              }));
  // The expanded path is not trimmed, and export wins over pack.
  auto args = recorded_args();
  ASSERT_GE(args.size(), 2u);
  EXPECT_EQ(args[0], "-l");
  // The "-l" value is the expanded path with its trailing space kept, joined to the repository
  // name as a filesystem path.
  EXPECT_EQ(args[1], (std::filesystem::path(root_.string() + " ") / "oriel").string());
}

TEST_F(ToolRuns, ExporterWithoutExportOrPackRunsTheExporterBare) {
  // Without export or pack, the exporter starts with no arguments at all and still ends with
  // "Done".
  run_exporter(window_, {.branch = "b", .create = true, .dist = true, .repo = "r", .path = "/"},
               kNoPause);
  EXPECT_TRUE(recorded_args().empty());
  EXPECT_EQ(window_.events().back(), (SentEvent{"exporter-done", false, false, "Done"}));
}

TEST_F(ToolRuns, ExporterPacksWithNpmInTheRepositoryFolder) {
  // The link to the fake tool stands in for bash only where programs have no suffix, so on other
  // platforms the case is skipped.
  if (common::kExecutableSuffix[0] != '\0') {
    GTEST_SKIP() << "npm is started through bash, which the fake tool stands in for as a link";
  }
  // "package.json" only has to exist: a folder will do.
  std::filesystem::create_directories(root_ / "repo" / "package.json");
  std::filesystem::create_directories(root_ / "path");
  // "bash" on PATH is a link to the fake tool, so the recorded arguments are the ones the exporter
  // hands to bash.
  std::filesystem::create_symlink(fake_tool_path(), root_ / "path" / "bash");
  std::string saved_path = std::getenv("PATH");
  // PATH is narrowed to the link folder so only the fake bash can be found. It is restored right
  // after the run, before any assertion can return early.
  korrin::testing::set_env("PATH", (root_ / "path").string());
  run_exporter(window_, {.pack = true, .repo = (root_ / "repo").string(), .path = "/elsewhere"},
               kNoPause);
  korrin::testing::set_env("PATH", saved_path);
  // npm pack runs through "bash -c" with the repository folder as its working folder.
  EXPECT_EQ(recorded_args(), (std::vector<std::string>{"-c", "npm pack"}));
  EXPECT_EQ(recorded_cwd(), (root_ / "repo").string());
  EXPECT_EQ(window_.events().back(), (SentEvent{"exporter-done", false, false, "Done"}));
}

TEST_F(ToolRuns, ExporterRefusesBeforeStartingAnything) {
  struct Case {
    const char* name;
    ExportArgs args;
    bool resources_known;
    SentEvent want;
  };
  // An unset variable in the path is reported before the empty repo is checked. Only the empty
  // repo gives an "exporter-error" event; the other refusals arrive as an "exporter-done" event
  // with the error flag set. A window with no resource folder cannot find the tool directory.
  const Case cases[] = {
      {"empty repo",
       {.export_ = true, .repo = "", .path = "/"},
       true,
       {"exporter-error", false, true, "Need to chose a repo to export"}},
      {"pack without package.json",
       {.pack = true, .repo = "none", .path = root_.string()},
       true,
       {"exporter-done", false, true, "No package.json found for npm pack"}},
      {"unset variable, reported before the empty repo",
       {.export_ = true, .repo = "", .path = "$KORRIN_TEST_UNSET/x"},
       true,
       {"exporter-done", false, true,
        "Error: error looking key 'KORRIN_TEST_UNSET' up: environment variable not found\n"}},
      {"unknown resource folder",
       {.export_ = true, .repo = "r", .path = "/"},
       false,
       {"exporter-done", false, true, "Error: Could not find directory\n"}},
  };
  // Each case uses a fresh window, with the fixture's resource folder or none, so no case sees
  // another case's events.
  const std::string resources = window_.app_.resource_dir_;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    korrin::testing::FakeWindow window;
    window.app_.resource_dir_ = c.resources_known ? resources : "";
    run_exporter(window, c.args, kNoPause);
    EXPECT_EQ(window.events(), Events{c.want});
    // No record file means the fake tool never started.
    EXPECT_FALSE(tool_ran());
  }
}

TEST_F(ToolRuns, AToolThatCannotStartGivesOneEventAndNoDone) {
  // An empty tools folder: Windows reports a missing folder with an error of its own.
  std::filesystem::remove_all(root_ / "bin");
  std::filesystem::create_directories(root_ / "bin");
  const std::string missing = "Error: " + common::os_error_text(2) + "\n";
  struct Case {
    const char* name;
    std::function<void(shell::Window&)> run;
    SentEvent want;
  };
  // Each runner gives exactly one event and no "Done". Most are "-error" events with the error
  // flag unset; the exporter's single event is "exporter-done" with the flag set.
  const Case cases[] = {
      {"packer",
       [](auto& w) { run_packer(w, {}, kNoPause); },
       {"theme-error", false, false, missing}},
      {"package", [](auto& w) { api::package(w, {}); }, {"kilnery-error", false, false, missing}},
      {"builder", [](auto& w) { api::builder(w, {}); }, {"kilnery-error", false, false, missing}},
      {"trimlet",
       [](auto& w) { run_trimlet(w, {.system = "p"}, kNoPause); },
       {"trimlet-error", false, false, missing}},
      {"exporter",
       // The repository folder exists, so only the missing tool can fail the start.
       [this](auto& w) {
         run_exporter(w, {.export_ = true, .repo = ".", .path = root_.string()}, kNoPause);
       },
       {"exporter-done", false, true, missing}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    korrin::testing::FakeWindow window;
    window.app_.resource_dir_ = root_.string();
    c.run(window);
    EXPECT_EQ(window.events(), Events{c.want});
  }

  // A window whose app has no resource folder fails earlier, with the directory message instead of
  // the system's error text.
  korrin::testing::FakeWindow unknown;
  run_packer(unknown, {}, kNoPause);
  EXPECT_EQ(unknown.events(),
            (Events{{"theme-error", false, false, "Error: Could not find directory\n"}}));
}

// The text of the error events between a run's first and last event, each checked to be one; the
// line model batches lines, so tests compare text, not events.
std::string relayed_errors(const std::vector<SentEvent>& events) {
  // The loop skips the first and last events, so with fewer than three events it returns an empty
  // text.
  std::string relayed;
  for (std::size_t i = 1; i + 1 < events.size(); ++i) {
    EXPECT_EQ(events[i].name, "theme-error") << i;
    EXPECT_TRUE(events[i].error) << i;
    relayed += events[i].message;
  }
  return relayed;
}

// Reading standard error only after standard output has ended would stall here for good: the tool
// blocks on its full error pipe and never closes its output.
TEST_F(ToolRuns, AToolThatFillsStandardErrorFirstDoesNotStall) {
  // 1,048,576 bytes make 1,024 rows of 1,023 'e's plus a newline, all written before anything
  // reaches standard output.
  script("errfill:1048576\nout:finished\\n\n");
  run_packer(window_, {.theme = "t"}, kNoPause);
  auto events = window_.events();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front(), (SentEvent{"theme-status", false, false, "finished\n"}));
  EXPECT_EQ(events.back(), (SentEvent{"theme-done", false, false, "Done"}));
  const std::string relayed = relayed_errors(events);
  std::string written;
  for (int i = 0; i < 1024; ++i) written += std::string(1023, 'e') + "\n";
  // EXPECT_TRUE on == keeps a failure from printing both megabyte texts.
  EXPECT_TRUE(relayed == written);
}

// FNV-1a: a stand-in for megabytes that a failed comparison would print.
std::uint64_t checksum(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037u;
  // Each byte is combined as an unsigned char, so bytes above 127 are not sign-extended.
  for (unsigned char byte : bytes) hash = (hash ^ byte) * 1099511628211u;
  return hash;
}

// More standard error than is kept in memory, written while standard output is still open.
TEST_F(ToolRuns, HeldStandardErrorArrivesWholeAndInOrderAfterStandardOutput) {
  // 3 << 20 is 3,145,728 bytes of numbered lines, which differ from line to line so that a moved
  // byte changes the checksum.
  const std::size_t size = 3 << 20;
  script(fmt::format("errlines:{}\nout:finished\\n\n", size));
  run_packer(window_, {.theme = "t"}, kNoPause);
  auto events = window_.events();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front(), (SentEvent{"theme-status", false, false, "finished\n"}));
  EXPECT_EQ(events.back(), (SentEvent{"theme-done", false, false, "Done"}));
  const std::string relayed = relayed_errors(events);
  // The stream's last line is ended with the stream.
  const std::string written = korrin::testing::numbered_lines(size) + "\n";
  EXPECT_EQ(relayed.size(), written.size());
  // Sizes and checksums are compared instead of the texts themselves, to keep a failure's output
  // short.
  EXPECT_EQ(checksum(relayed), checksum(written));
}

// A temporary folder that cannot take the spill file: the stream keeps its first and last lines
// in memory with the count of those left out between, and the run ends as usual.
TEST_F(ToolRuns, WithoutRoomToSpillAStreamKeepsBothEndsInMemoryAndTheRunGoesOn) {
  // A path inside root_ that the fake tool writes as a file, so it cannot serve as a temporary
  // folder.
  const std::string not_a_folder = (root_ / "record.json").string();
  script("errfill:3145728\nout:finished\\n\n");
  std::vector<std::pair<std::string, std::string>> saved;
  // All three temporary-folder variables are redirected; each one is restored after the run, and
  // an unset one comes back as empty.
  for (const char* name : {"TMPDIR", "TMP", "TEMP"}) {
    const char* value = std::getenv(name);
    saved.emplace_back(name, value ? value : "");
    korrin::testing::set_env(name, not_a_folder);
  }
  run_packer(window_, {.theme = "t"}, kNoPause);
  for (const auto& [name, value] : saved) korrin::testing::set_env(name, value);
  auto events = window_.events();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front(), (SentEvent{"theme-status", false, false, "finished\n"}));
  // The head and the tail in memory, each a little over 1 MiB at most; the line model batches
  // lines, so the lines are counted, not the events.
  const std::string relayed = relayed_errors(events);
  std::size_t notices = 0;
  std::uint64_t left_out = 0;
  std::uint64_t kept = 0;
  std::size_t lines = 0;
  // Each relayed line is either the one notice "… N bytes left out …" or a kept line of 1,023
  // 'e's, which counts 1,024 bytes with its newline.
  for (std::size_t at = 0; at < relayed.size();) {
    const std::size_t end = relayed.find('\n', at);
    ASSERT_NE(end, std::string::npos) << "every line is ended";
    const std::string line = relayed.substr(at, end - at);
    if (line.starts_with("… ") && line.ends_with(" bytes left out …")) {
      ++notices;
      left_out = std::stoull(line.substr(std::string("… ").size()));
    } else {
      EXPECT_EQ(line, std::string(1023, 'e')) << "line " << lines;
      kept += 1024;
    }
    ++lines;
    at = end + 1;
  }
  EXPECT_TRUE(relayed.starts_with(std::string(1023, 'e') + "\n"));
  // The head and tail together hold at most 2 × (1,048,576 + 65,536) = 2,228,224 bytes.
  EXPECT_LE(kept, 2 * ((1u << 20) + 65536u));
  EXPECT_EQ(notices, 1u);
  // Kept and left-out bytes add up to all 3,145,728 written. For example, 2,097,152 kept bytes
  // need a notice of 1,048,576.
  EXPECT_EQ(kept + left_out, 3145728u) << "the count is exact";
  // The notice and tail arrive as error events, and the last of them comes just before "Done".
  EXPECT_EQ(events[events.size() - 2].name, "theme-error");
  EXPECT_EQ(events.back(), (SentEvent{"theme-done", false, false, "Done"}));
}

}  // namespace
}  // namespace korrin::runners
