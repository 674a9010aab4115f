/*
 * Tests the trimlet list files. get_trimlet_lists copies each missing list file from the program's
 * resource folder into the configuration folder, then parses the files into newline-joined text.
 * save_trimlet_lists and save_lists write either the sablon file (system "i") or the oriel pair. A
 * save checks each file against what the last successful load read: it refuses a file that load
 * did not reach or that changed on disk since. Every test roots XDG_CONFIG_HOME and the resource
 * folder in one temporary folder, and the lock tests use a helper process that holds the list
 * folder's lock.
 */
#include "commands/lists/list_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "commands/bodies.h"
#include "files/files.h"
#include "flock_waiters.h"
#include "process/process.h"
#include "support/fake_window.h"
#include "temp_folder.h"

namespace korrin::api {
namespace {

namespace fs = std::filesystem;

// The $ORPATH text comes back verbatim in i_list, so loading does not expand it.
const std::string kSablonDefault = "[\n  \"$ORPATH/../sablon/a.js\",\n  \"b.js\"\n]\n";
// The load trims "  o2.js " to "o2.js", but the installed copy keeps the spaces.
const std::string kOrielDefault = "[ \"o1.js\" , \"  o2.js \" ]";  // installed as it is
// An empty array loads as an empty string.
const std::string kBootDefault = "[]";

// The configuration folder and the program's folder both live in one temporary folder.
class ListFilesTest : public ::testing::Test {
 public:
  // LoadFailureTexts calls this again for each case, so it must stay repeatable: setenv
  // overwrites, and rewriting the defaults undoes the previous case's changes to them.
  void SetUp() override {
    ::setenv("XDG_CONFIG_HOME", (temp_ / "config").c_str(), 1);
    // Defaults are looked up under resources/trimlet inside this folder, as the error texts show.
    app_.resource_dir_ = temp_ / "program";
    write_default("sablon-list.json", kSablonDefault);
    write_default("oriel-list.json", kOrielDefault);
    write_default("oriel-boot.json", kBootDefault);
  }

  void write_default(const std::string& name, const std::string& bytes) {
    temp_.write("program/resources/trimlet/" + name, bytes);
  }
  // The load installs files in <config>/korrin/trimlet.
  std::string list_path(const std::string& name) const {
    return temp_ / ("config/korrin/trimlet/" + name);
  }
  // Any read failure, not only absence, reads as "<missing>", so tests can compare a file's state
  // as a string.
  std::string list_file(const std::string& name) const {
    auto bytes = common::read_file(list_path(name));
    return bytes ? *bytes : "<missing>";
  }

  testing::TempFolder temp_;
  testing::FakeApp app_;
};

// With no configuration folder, one load creates it and copies all three defaults unchanged.
TEST_F(ListFilesTest, FirstStartInstallsEveryDefaultByteForByte) {
  auto lists = get_trimlet_lists(app_);
  ASSERT_TRUE(lists.ok()) << lists.error();
  EXPECT_EQ(lists->i_list, "$ORPATH/../sablon/a.js\nb.js");
  EXPECT_EQ(lists->p_list, "o1.js\no2.js");
  EXPECT_EQ(lists->p_boot, "");
  EXPECT_EQ(list_file("sablon-list.json"), kSablonDefault);
  EXPECT_EQ(list_file("oriel-list.json"), kOrielDefault);
  EXPECT_EQ(list_file("oriel-boot.json"), kBootDefault);
}

// An existing file is never replaced by its default: the user's sablon edit survives and
// oriel-boot keeps the old default even after the default changes. Only the deleted oriel-list is
// copied again.
TEST_F(ListFilesTest, OnlyADeletedFileIsReinstalled) {
  ASSERT_TRUE(get_trimlet_lists(app_).ok());
  temp_.write("config/korrin/trimlet/sablon-list.json", "[\"mine.js\"]");
  fs::remove(list_path("oriel-list.json"));
  write_default("oriel-boot.json", "[\"changed default\"]");

  auto lists = get_trimlet_lists(app_);
  ASSERT_TRUE(lists.ok()) << lists.error();
  EXPECT_EQ(lists->i_list, "mine.js");
  EXPECT_EQ(lists->p_list, "o1.js\no2.js");
  EXPECT_EQ(lists->p_boot, "");
  EXPECT_EQ(list_file("oriel-boot.json"), kBootDefault);
}

// The bad default is installed anyway. Loading stops at it on each attempt, so oriel-boot, which
// comes after it, is never installed. The installed copy is not repaired between attempts.
TEST_F(ListFilesTest, BadDefaultIsInstalledAndFailsEveryLoad) {
  write_default("oriel-list.json", "\xEF\xBB\xBF[\"x\"]");
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto lists = get_trimlet_lists(app_);
    ASSERT_FALSE(lists.ok());
    EXPECT_TRUE(
        lists.error().starts_with("Could not parse oriel-list.json as a JSON string array: "))
        << lists.error();
  }
  EXPECT_EQ(list_file("sablon-list.json"), kSablonDefault);
  EXPECT_EQ(list_file("oriel-list.json"), "\xEF\xBB\xBF[\"x\"]");
  EXPECT_EQ(list_file("oriel-boot.json"), "<missing>") << "no later file is installed";
}

TEST_F(ListFilesTest, LoadFailureTexts) {
  struct Case {
    const char* name;
    void (*arrange)(ListFilesTest&);
    std::string want;
  };
  // Expected paths in the error texts are absolute, built from the temporary folder.
  const std::string dir = temp_ / "config/korrin/trimlet";
  const std::string program = temp_ / "program";
  const Case cases[] = {
      {"list path is a folder",
       [](ListFilesTest& t) { fs::create_directories(t.list_path("sablon-list.json")); },
       "Could not read trimlet file " + dir + "/sablon-list.json: Is a directory (os error 21)"},
      {"list file not UTF-8",
       [](ListFilesTest& t) {
         // The case name marks this byte as invalid UTF-8; the file is refused while reading,
         // before any JSON parse.
         t.temp_.write("config/korrin/trimlet/sablon-list.json", "[\"\xff\"]");
       },
       "Could not read trimlet file " + dir +
           "/sablon-list.json: stream did not contain valid UTF-8"},
      {"no resource folder", [](ListFilesTest& t) { t.app_.resource_dir_.clear(); },
       "Could not find bundled trimlet resource: resources/trimlet/sablon-list.json"},
      {"default missing",
       [](ListFilesTest& t) { fs::remove(t.temp_ / "program/resources/trimlet/sablon-list.json"); },
       "Could not read bundled trimlet resource " + program +
           "/resources/trimlet/sablon-list.json: No such file or directory (os error 2)"},
      {"default not UTF-8", [](ListFilesTest& t) { t.write_default("sablon-list.json", "\xc3"); },
       "Could not read bundled trimlet resource " + program +
           "/resources/trimlet/sablon-list.json: stream did not contain valid UTF-8"},
      {"list file links to a device",
       [](ListFilesTest& t) {
         // The check is on the link's target: a device is refused as not a regular file and is
         // never read.
         fs::create_directories(t.temp_ / "config/korrin/trimlet");
         fs::create_symlink("/dev/zero", t.list_path("sablon-list.json"));
       },
       "Could not read trimlet file " + dir + "/sablon-list.json: the file is not a regular file"},
      {"list file is a pipe without a writer",
       [](ListFilesTest& t) {
         // A FIFO with no writer is refused by the same regular-file check, not opened for
         // reading.
         fs::create_directories(t.temp_ / "config/korrin/trimlet");
         ::mkfifo(t.list_path("sablon-list.json").c_str(), 0600);
       },
       "Could not read trimlet file " + dir + "/sablon-list.json: the file is not a regular file"},
      {"list file over 16 MiB",
       [](ListFilesTest& t) {
         // The size is 16 × 1,048,576 + 1 = 16,777,217 bytes. It is refused as too large even
         // though the text begins as a valid "[]".
         t.temp_.write("config/korrin/trimlet/sablon-list.json", "[]");
         fs::resize_file(t.list_path("sablon-list.json"), (16 << 20) + 1);
       },
       "Could not read trimlet file " + dir + "/sablon-list.json: the file is larger than 16 MiB"},
      {"list file nests 200,000 arrays",
       [](ListFilesTest& t) {
         // Depth is checked while parsing: 200,000 levels is past the 512-level limit, so this is
         // a parse error, not a read error.
         t.temp_.write("config/korrin/trimlet/sablon-list.json",
                       std::string(200000, '[') + std::string(200000, ']'));
       },
       "Could not parse sablon-list.json as a JSON string array: the document nests deeper than "
       "512 levels"},
      {"default copy links to a device",
       [](ListFilesTest& t) {
         // A default that links to a device is refused like a list file that does.
         fs::remove(t.temp_ / "program/resources/trimlet/sablon-list.json");
         fs::create_symlink("/dev/zero", t.temp_ / "program/resources/trimlet/sablon-list.json");
       },
       "Could not read bundled trimlet resource " + program +
           "/resources/trimlet/sablon-list.json: the file is not a regular file"},
      {"configuration folder is a file",
       [](ListFilesTest& t) { t.temp_.write("config/korrin", "not a folder"); },
       "Could not create trimlet config directory " + dir + ": Not a directory (os error 20)"},
  };
  // Each case starts from a first start. Only sablon-list.json is arranged because it is the first
  // file loaded, so its error ends the load.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(temp_ / "config");
    SetUp();
    c.arrange(*this);
    auto lists = get_trimlet_lists(app_);
    ASSERT_FALSE(lists.ok());
    EXPECT_EQ(lists.error(), c.want);
  }
}

// System "i" writes only sablon-list.json and ignores the two oriel arguments. Entries are trimmed
// and blank lines dropped: " a.js\n\nb.js \r\n" becomes two entries in a two-space-indented array
// ending in a newline.
TEST_F(ListFilesTest, SavingSablonWritesOnlyItsFile) {
  ASSERT_TRUE(get_trimlet_lists(app_).ok());
  auto saved = save_trimlet_lists(app_, "i", " a.js\n\nb.js \r\n", "ignored", "ignored");
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(list_file("sablon-list.json"), "[\n  \"a.js\",\n  \"b.js\"\n]\n");
  EXPECT_EQ(list_file("oriel-list.json"), kOrielDefault);
  EXPECT_EQ(list_file("oriel-boot.json"), kBootDefault);
}

// Any system other than "i" selects the oriel pair, including "", "I" and "x". The pair is written
// with the configuration folder removed and no load run in this test. A blank-only boot list is
// written as "[]\n".
TEST_F(ListFilesTest, EveryOtherSystemWritesTheOrielPair) {
  for (const char* system : {"p", "", "I", "x"}) {
    SCOPED_TRACE(system);
    fs::remove_all(temp_ / "config");
    auto saved = save_trimlet_lists(app_, system, "ignored.js", "o.js\n\n two words.js ", " \n ");
    ASSERT_TRUE(saved.ok()) << saved.error();
    EXPECT_EQ(list_file("sablon-list.json"), "<missing>");
    EXPECT_EQ(list_file("oriel-list.json"), "[\n  \"o.js\",\n  \"two words.js\"\n]\n");
    EXPECT_EQ(list_file("oriel-boot.json"), "[]\n");
  }
  auto lists = get_trimlet_lists(app_);
  ASSERT_TRUE(lists.ok()) << lists.error();
  EXPECT_EQ(lists->p_list, "o.js\ntwo words.js");
  EXPECT_EQ(lists->p_boot, "");
}

// The oriel pair is written as a unit: if the boot file cannot be written, the list file keeps its
// default.
TEST_F(ListFilesTest, AnOrielSaveThatCannotWriteBothFilesWritesNeither) {
  struct Case {
    const char* name;
    void (*arrange)(ListFilesTest&);
    std::string reason;
  };
  const Case cases[] = {
      {"boot list is a folder",
       [](ListFilesTest& t) {
         // The folder gets content so the boot path cannot simply be replaced.
         fs::remove(t.list_path("oriel-boot.json"));
         fs::create_directories(t.list_path("oriel-boot.json") + "/inside");
       },
       "Is a directory (os error 21)"},
      {"boot list links to nothing",
       [](ListFilesTest& t) {
         // The link's target folder does not exist, so the write fails with "No such file or
         // directory".
         fs::remove(t.list_path("oriel-boot.json"));
         fs::create_symlink(t.temp_ / "dotfiles/gone.json", t.list_path("oriel-boot.json"));
       },
       "No such file or directory (os error 2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(temp_ / "config");
    ASSERT_TRUE(get_trimlet_lists(app_).ok());
    c.arrange(*this);
    auto saved = save_trimlet_lists(app_, "p", "", "new.js", "boot.js");
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(),
              "Could not save trimlet file " + list_path("oriel-boot.json") + ": " + c.reason);
    EXPECT_EQ(list_file("oriel-list.json"), kOrielDefault);
    // The folder should still hold exactly the three list files; any staged copy left behind would
    // raise the count.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry :
         fs::directory_iterator(temp_ / "config/korrin/trimlet"))
      ++entries;
    EXPECT_EQ(entries, 3) << "no staged file is left";
  }
}

// The file is what the next load reads: one byte over the limit, escapes included, is refused.
TEST_F(ListFilesTest, SaveRefusesAListThatWouldNotLoadAgain) {
  ASSERT_TRUE(get_trimlet_lists(app_).ok());
  // 16 MiB = 16,777,216 bytes.
  constexpr std::size_t kLimit = std::size_t{16} << 20;
  // The framing of a one-entry list is 9 bytes, so an entry of kLimit − 9 bytes writes exactly
  // kLimit bytes.
  const std::size_t framing = std::string("[\n  \"\"\n]\n").size();
  const std::string refused = "Could not save trimlet file " + list_path("sablon-list.json") +
                              ": the file is larger than 16 MiB";
  for (const std::string& list :
       {std::string(kLimit - framing + 1, 'a'), std::string(3 << 20, '\x01')}) {
    auto saved = save_trimlet_lists(app_, "i", list, "", "");
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), refused);
    EXPECT_EQ(list_file("sablon-list.json"), kSablonDefault);
  }
  // At exactly the limit, the save succeeds and the file is 16,777,216 bytes.
  ASSERT_TRUE(save_trimlet_lists(app_, "i", std::string(kLimit - framing, 'a'), "", "").ok());
  EXPECT_EQ(fs::file_size(list_path("sablon-list.json")), kLimit);
}

// The boot file is edited after the load, so the oriel save fails and neither file of the pair
// changes.
TEST_F(ListFilesTest, AFileChangedOnDiskSinceTheLoadIsNotOverwritten) {
  ASSERT_TRUE(get_trimlet_lists(app_).ok());
  temp_.write("config/korrin/trimlet/oriel-boot.json", "[\"edited.js\"]\n");
  auto saved = save_trimlet_lists(app_, "p", "", "new.js", "");
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), "Could not save trimlet file " + list_path("oriel-boot.json") +
                               ": the file was changed on disk after the lists were loaded; "
                               "load the lists again");
  EXPECT_EQ(list_file("oriel-list.json"), kOrielDefault);
  EXPECT_EQ(list_file("oriel-boot.json"), "[\"edited.js\"]\n");

  // Another system's file is no concern of this save; after a new load the edit is the base.
  ASSERT_TRUE(save_trimlet_lists(app_, "i", "i.js", "", "").ok());
  // The reload makes the edited boot file the new base, so the next oriel save succeeds.
  EXPECT_EQ(get_trimlet_lists(app_)->p_boot, "edited.js");
  ASSERT_TRUE(save_trimlet_lists(app_, "p", "", "new.js", "").ok());
  // What was saved is the base of the next save.
  ASSERT_TRUE(save_trimlet_lists(app_, "p", "", "newer.js", "").ok());
  // The second save succeeds without a load between, because the first save's written bytes became
  // the base.
  EXPECT_EQ(list_file("oriel-list.json"), "[\n  \"newer.js\"\n]\n");
}

// Another program of the user holds the list folder's lock while it saves the Oriel pair, then
// dies as a crash would end it. Whatever waited for it sees both of its files or neither.
class AnotherProgramsSave {
 public:
  // If the helper cannot start, the failure is recorded and holder_ stays empty; crash() then
  // fails its assertion.
  explicit AnotherProgramsSave(const std::string& folder) {
    auto holder = test_support::start_flock_holder(folder);
    EXPECT_TRUE(holder.ok()) << holder.error();
    if (holder) holder_.emplace(std::move(*holder));
  }
  // Killing the process tree and reaping it ends the holder, which frees the lock.
  void crash() {
    ASSERT_TRUE(holder_);
    EXPECT_TRUE(holder_->kill_tree().ok());
    (void)holder_->wait();
  }

 private:
  std::optional<common::Process> holder_;
};

// A wait that tells when it begins and lasts longer than any test.
ListLockWait waiting_long(std::atomic<bool>& told) {
  // told is captured by reference and must outlive the wait. The one-hour limit keeps the limit
  // from ending these tests.
  return {[&told] { told = true; }, std::chrono::hours(1)};
}

// The save blocks on the lock. While it waits, the other program rewrites both files; after that
// program ends, the save finds its base outdated and fails. The other program's bytes stay on
// disk.
TEST_F(ListFilesTest, ASaveWaitsForAnotherProgramsSaveThenFindsTheListsChanged) {
  ASSERT_TRUE(get_trimlet_lists(app_).ok());
  const std::string folder = temp_ / "config/korrin/trimlet";
  AnotherProgramsSave other(folder);
  std::optional<common::Status> saved;
  std::atomic<bool> told = false;
  std::thread save(
      [&] { saved = save_lists(app_, "p", "", "mine.js", "mine-boot.js", waiting_long(told)); });
  // eventually polls until the save reports that it has started waiting.
  EXPECT_TRUE(test_support::eventually([&] { return told.load(); }));
  // The save has not finished, so it is still blocked on the lock.
  EXPECT_FALSE(saved);
  temp_.write("config/korrin/trimlet/oriel-list.json", "[\"theirs.js\"]\n");
  temp_.write("config/korrin/trimlet/oriel-boot.json", "[\"theirs-boot.js\"]\n");
  other.crash();
  save.join();
  ASSERT_TRUE(saved);
  ASSERT_FALSE(saved->ok());
  EXPECT_EQ(saved->error(), "Could not save trimlet file " + list_path("oriel-list.json") +
                                ": the file was changed on disk after the lists were loaded; "
                                "load the lists again");
  EXPECT_EQ(list_file("oriel-list.json"), "[\"theirs.js\"]\n");
  EXPECT_EQ(list_file("oriel-boot.json"), "[\"theirs-boot.js\"]\n");
}

// The load waits for the lock, reads both rewritten files, and takes them as its base, which lets
// the following save succeed.
TEST_F(ListFilesTest, ALoadWaitsForAnotherProgramsSaveAndReadsTheWholePair) {
  ASSERT_TRUE(get_trimlet_lists(app_).ok());
  const std::string folder = temp_ / "config/korrin/trimlet";
  AnotherProgramsSave other(folder);
  std::optional<common::Result<TrimletLists>> loaded;
  std::atomic<bool> told = false;
  std::thread load([&] { loaded = load_trimlet_lists(app_, waiting_long(told)); });
  EXPECT_TRUE(test_support::eventually([&] { return told.load(); }));
  temp_.write("config/korrin/trimlet/oriel-list.json", "[\"theirs.js\"]\n");
  temp_.write("config/korrin/trimlet/oriel-boot.json", "[\"theirs-boot.js\"]\n");
  other.crash();
  load.join();
  ASSERT_TRUE(loaded && loaded->ok());
  EXPECT_EQ((*loaded)->p_list, "theirs.js");
  EXPECT_EQ((*loaded)->p_boot, "theirs-boot.js");
  // What it read is the base of the next save.
  EXPECT_TRUE(save_trimlet_lists(app_, "p", "", "mine.js", "").ok());
}

// Each blocked call reports once that it waits, then fails after 50 ms without touching the files.
// Once the lock is free, a call takes it without reporting.
TEST_F(ListFilesTest, ALoadOrSaveGivesUpOnALockHeldPastItsLimitAndCanBeTriedAgain) {
  ASSERT_TRUE(get_trimlet_lists(app_).ok());
  const std::string folder = temp_ / "config/korrin/trimlet";
  const std::string ended = "Could not lock trimlet config directory " + folder +
                            ": another program has held the lock for 50 ms; it was not taken";
  AnotherProgramsSave other(folder);
  int told = 0;
  // Both calls below share this wait, so told counts every report.
  const ListLockWait wait{[&] { ++told; }, std::chrono::milliseconds(50)};
  auto loaded = load_trimlet_lists(app_, wait);
  ASSERT_FALSE(loaded.ok());
  EXPECT_EQ(loaded.error(), ended);
  auto saved = save_lists(app_, "i", "mine.js", "", "", wait);
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), ended);
  EXPECT_EQ(told, 2) << "each call tells once that it waits";
  EXPECT_EQ(list_file("sablon-list.json"), kSablonDefault);

  other.crash();
  EXPECT_TRUE(save_lists(app_, "i", "mine.js", "", "", wait).ok());
  EXPECT_EQ(told, 2) << "a free lock is taken without telling";
}

// A save killed between staging and renaming leaves its staged copies; the next load, which no
// save can run beside, removes them and nothing else.
TEST_F(ListFilesTest, ALoadRemovesStagedCopiesThatEndedSavesLeftAndKeepsTheUsersFiles) {
  ASSERT_TRUE(get_trimlet_lists(app_).ok());
  // These exact names are removed: a list file's name, ".staged-" and six letters or digits.
  const std::vector<std::string> staged = {"oriel-list.json.staged-oOY6c9",
                                           "oriel-boot.json.staged-yCogGL",
                                           "sablon-list.json.staged-000001"};
  // Each kept name differs from that form: no suffix, a dot in the suffix, another base name, an
  // extra ending, or no ".staged-" at all.
  const std::vector<std::string> kept = {
      "oriel-list.json.backup",   "oriel-list.json.staged-",           "oriel-list.json.staged-a.b",
      "notes.json.staged-abc123", "oriel-list.json.staged-abc123.old", "my-oriel-list.json"};
  for (const auto& name : staged) temp_.write("config/korrin/trimlet/" + name, "[\"x.js\"]");
  for (const auto& name : kept) temp_.write("config/korrin/trimlet/" + name, "mine");
  // A folder with a staged-looking name is kept as well.
  fs::create_directory(list_path("oriel-list.json.staged-folder1"));
  ASSERT_TRUE(get_trimlet_lists(app_).ok());
  for (const auto& name : staged) EXPECT_FALSE(fs::exists(list_path(name))) << name;
  for (const auto& name : kept) EXPECT_EQ(list_file(name), "mine") << name;
  EXPECT_TRUE(fs::is_directory(list_path("oriel-list.json.staged-folder1")));
}

// Saves may overwrite only what the interface was given, and a failed load gives it nothing.
TEST_F(ListFilesTest, FilesThatDidNotReachTheInterfaceAreNotSavedOver) {
  // Sablon's list is truncated at the first start, so the Oriel files are never read.
  temp_.write("config/korrin/trimlet/sablon-list.json", "[\"$ORPATH/x.js\",");
  // Loading stops at the broken sablon file, so this oriel-list.json is never read.
  temp_.write("config/korrin/trimlet/oriel-list.json", "[\"a.js\"]");
  ASSERT_FALSE(get_trimlet_lists(app_).ok());
  auto saved = save_trimlet_lists(app_, "p", "", "", "");
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), "Could not save trimlet file " + list_path("oriel-list.json") +
                               ": the file was not loaded; load the lists first");
  EXPECT_EQ(list_file("oriel-list.json"), "[\"a.js\"]");
  // The failed load stopped before installing the boot default.
  EXPECT_EQ(list_file("oriel-boot.json"), "<missing>");

  // Mended, loaded; then Sablon's list is edited and a later file broken: the load that read
  // the edit failed, so the edit is still unknown to the interface.
  temp_.write("config/korrin/trimlet/sablon-list.json", "[]");
  // This successful load sets the base.
  ASSERT_TRUE(get_trimlet_lists(app_).ok());
  temp_.write("config/korrin/trimlet/sablon-list.json", "[\"edited.js\"]");
  temp_.write("config/korrin/trimlet/oriel-boot.json", "[");
  // This load reads the edited sablon file, then fails on oriel-boot.json. A failed load does not
  // update the base, so the sablon save below is refused and the edit survives.
  ASSERT_FALSE(get_trimlet_lists(app_).ok());
  EXPECT_FALSE(save_trimlet_lists(app_, "i", "", "", "").ok());
  EXPECT_EQ(list_file("sablon-list.json"), "[\"edited.js\"]");
}

// Lists kept in a dotfiles repository and linked into the configuration folder stay linked.
TEST_F(ListFilesTest, SavingThroughALinkReplacesItsTargetAndKeepsTheLink) {
  ASSERT_TRUE(get_trimlet_lists(app_).ok());
  // The sablon file is replaced by a link into a dotfiles folder outside the configuration folder.
  temp_.write("dotfiles/sablon.json", "[\"old.js\"]\n");
  fs::remove(list_path("sablon-list.json"));
  fs::create_symlink(temp_ / "dotfiles/sablon.json", list_path("sablon-list.json"));
  ASSERT_EQ(get_trimlet_lists(app_)->i_list, "old.js");

  // The save writes the link's target; the link itself stays a link.
  auto saved = save_trimlet_lists(app_, "i", "new.js", "", "");
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_TRUE(fs::is_symlink(list_path("sablon-list.json")));
  EXPECT_EQ(*common::read_file(temp_ / "dotfiles/sablon.json"), "[\n  \"new.js\"\n]\n");
  EXPECT_EQ(get_trimlet_lists(app_)->i_list, "new.js");
  // No staged file is left beside the link or beside its target.
  for (const char* folder : {"dotfiles", "config/korrin/trimlet"}) {
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(temp_ / folder)) ++entries;
    // The target folder holds only the target file, and the configuration folder only the three
    // list files.
    EXPECT_EQ(entries, folder == std::string("dotfiles") ? 1 : 3) << folder;
  }
}

TEST_F(ListFilesTest, SavingThroughADanglingLinkFailsAndKeepsTheLink) {
  ASSERT_TRUE(get_trimlet_lists(app_).ok());
  fs::remove(list_path("oriel-list.json"));
  // The link points into a folder that does not exist.
  fs::create_symlink(temp_ / "dotfiles/gone.json", list_path("oriel-list.json"));
  auto saved = save_trimlet_lists(app_, "p", "", "new.js", "boot.js");
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), "Could not save trimlet file " + list_path("oriel-list.json") +
                               ": No such file or directory (os error 2)");
  // The failed save leaves the link as it was and creates no target folder.
  EXPECT_EQ(fs::read_symlink(list_path("oriel-list.json")), temp_ / "dotfiles/gone.json");
  EXPECT_FALSE(fs::exists(temp_ / "dotfiles"));
  EXPECT_EQ(list_file("oriel-boot.json"), kBootDefault);  // the later file is not written
}

// Loads the shipped resources. The entry counts and first entry check their contents, and the byte
// comparisons check that the installed copies match the shipped files.
TEST(ShippedDefaults, ParseAsTheMinifiersBuiltInLists) {
  testing::TempFolder temp;
  ::setenv("XDG_CONFIG_HOME", (temp / "config").c_str(), 1);
  testing::FakeApp app;
  app.resource_dir_ = KORRIN_SHIPPED_RESOURCES;
  auto lists = get_trimlet_lists(app);
  ASSERT_TRUE(lists.ok()) << lists.error();
  // An entry count of newlines plus one; an empty text would also count 1.
  auto count = [](const std::string& text) {
    return std::count(text.begin(), text.end(), '\n') + 1;
  };
  EXPECT_EQ(count(lists->i_list), 34);
  EXPECT_EQ(count(lists->p_list), 248);
  EXPECT_EQ(count(lists->p_boot), 43);
  EXPECT_TRUE(lists->i_list.starts_with("$ORPATH/../sablon/app/ux/form/panel/Panel4Area.js\n"));
  // What the program writes for them reads back the same, byte for byte.
  for (const char* name : {"sablon-list.json", "oriel-list.json", "oriel-boot.json"}) {
    SCOPED_TRACE(name);
    auto shipped =
        common::read_file(std::string(KORRIN_SHIPPED_RESOURCES) + "/resources/trimlet/" + name);
    ASSERT_TRUE(shipped.ok());
    EXPECT_EQ(*common::read_file(temp / ("config/korrin/trimlet/" + std::string(name))), *shipped);
  }
  // Saving the loaded sablon list reproduces the shipped file byte for byte, so the shipped file
  // already has the layout the writer produces.
  ASSERT_TRUE(save_trimlet_lists(app, "i", lists->i_list, "", "").ok());
  EXPECT_EQ(*common::read_file(temp / "config/korrin/trimlet/sablon-list.json"),
            *common::read_file(std::string(KORRIN_SHIPPED_RESOURCES) +
                               "/resources/trimlet/sablon-list.json"));
}

}  // namespace
}  // namespace korrin::api
