/*
 * Runs ensure_sdk_in end to end against a local FTP server process that serves a generated zip
 * from a temporary folder. The SdkDownload fixture owns the temporary folder, the window and the
 * download options that every test shares. Its helpers check the whole event sequence of a first
 * download and the unpacked tree left in the creator folder. Server options simulate refused
 * commands, cut, reset, slow or held transfers. Several tests then run again to check what a
 * failed or cached run leaves for the next one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <thread>

#include "commands/creator/ensure_sdk.h"
#include "creator_support.h"
#include "fake_window.h"
#include "flock_waiters.h"

namespace korrin::creator {
namespace {

using korrin::testing::FakeWindow;
using korrin::testing::SentEvent;
using testing::FtpServer;
using testing::make_zip;
using testing::Settings;
using testing::tree;
using Paths = std::set<std::string>;
using Events = std::vector<SentEvent>;

// The fixed status events of a download run, in the order expect_full_download checks them; their
// texts must match what ensure_sdk_in sends exactly.
const SentEvent kDownloading{"creator-status", false, false, "Downloading ext-6.6.0\n"};
const SentEvent kZero{"creator-status", false, false, "Downloading: 0%\n"};
const SentEvent kComplete{"creator-status", false, false, "Donwloading complete\n"};
const SentEvent kUnzipping{"creator-status", false, false, "Unzipping ext-6.6.0\n"};
const SentEvent kUnzipped{"creator-status", false, false, "Unzipping complete\n"};

// Only update events with a whole-number percentage match, so the fixed kZero event, which is not
// an update, is never counted as progress.
bool is_progress(const SentEvent& event) {
  return event.name == "creator-status" && event.update &&
         std::regex_match(event.message, std::regex("Downloading: [0-9]+%\n"));
}

// 13 is the length of "Downloading: ", and stoi stops at the '%'; callers pass events that
// is_progress accepted.
int percentage_of(const SentEvent& event) {
  return std::stoi(event.message.substr(13));
}

// A download server whose root holds the SDK archive at its remote path, and a creator folder.
class SdkDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    // The server's root mirrors the remote path under which the archive is fetched.
    std::filesystem::create_directories(temp_ / "server/webfiles/download/Tools");
    // Big enough for several reads of the data connection.
    std::string big(40000, 'e');
    // Scatters letters through the run of 'e's so that misplaced or repeated pieces would change
    // the bytes compared later.
    for (std::size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>('a' + i % 26);
    // Stored, not compressed, so the archive stays about as large as its 40000 bytes of data and
    // takes several reads.
    make_zip(remote_archive(), "store",
             R"([{"name": "ext-6.6.0/", "kind": "dir"},
                 {"name": "ext-6.6.0/build.xml", "data": ")" +
                 big + R"("},
                 {"name": "ext-6.6.0/packages/core/Ext.js", "data": "Ext = {};"}])");
    // A zero pause lets every read send its progress event, so the counts checked below hold.
    options_.progress_pause = std::chrono::milliseconds(0);
    // Far from any wait of a test that should succeed; the tests of the limits lower them.
    options_.limits.answer_time = std::chrono::seconds(10);
    options_.limits.slow_time = std::chrono::seconds(10);
  }

  std::string remote_archive() { return temp_ / "server/webfiles/download/Tools/ext-6.6.0.zip"; }
  std::string creator() { return temp_ / "korrin"; }
  // Every fixture run uses the shared window, so tests that run twice clear it or pass another
  // window.
  std::optional<std::string> ensure() { return ensure_sdk_in(window_, creator(), options_); }

  // The events of a whole first download, checked one by one; returns the progress events.
  Events expect_full_download() {
    // Expected layout: kDownloading, kZero, one or more progress events, then kComplete,
    // kUnzipping and kUnzipped, so at least 6 events.
    Events events = window_.events();
    EXPECT_GE(events.size(), 6u);
    // Returning early keeps the iterator arithmetic below from going out of range.
    if (events.size() < 6) return {};
    EXPECT_EQ(events[0], kDownloading);
    EXPECT_EQ(events[1], kZero);
    Events progress(events.begin() + 2, events.end() - 3);
    EXPECT_EQ(events[events.size() - 3], kComplete);
    EXPECT_EQ(events[events.size() - 2], kUnzipping);
    EXPECT_EQ(events[events.size() - 1], kUnzipped);
    std::uintmax_t size = std::filesystem::file_size(remote_archive());
    // At least one progress event per started 8192 bytes: an archive of 40960 bytes needs (40960 +
    // 8191) / 8192 = 5.
    EXPECT_GE(progress.size(), (size + 8191) / 8192);
    for (const auto& event : progress) EXPECT_TRUE(is_progress(event)) << event;
    return progress;
  }

  void expect_unpacked_sdk() {
    // The single top folder of the archive becomes ext-6.6.0 itself, and the archive stays beside
    // it.
    EXPECT_EQ(tree(creator()),
              (Paths{"ext-6.6.0.zip", "ext-6.6.0/", "ext-6.6.0/build.xml", "ext-6.6.0/packages/",
                     "ext-6.6.0/packages/core/", "ext-6.6.0/packages/core/Ext.js"}));
    EXPECT_EQ(test_support::read_file(creator() + "/ext-6.6.0.zip"),
              test_support::read_file(remote_archive()));
  }

  test_support::temp_folder temp_;
  FakeWindow window_;
  SdkDownloadOptions options_;
};

TEST_F(SdkDownload, FirstRunDownloadsAndUnpacksWithEveryEventInOrder) {
  FtpServer server(temp_ / "server");
  Settings settings(server.host());
  EXPECT_EQ(ensure(), creator() + "/ext-6.6.0");
  Events progress = expect_full_download();
  ASSERT_FALSE(progress.empty());
  // Percentages never go down from one event to the next.
  for (std::size_t i = 1; i < progress.size(); ++i) {
    EXPECT_LE(percentage_of(progress[i - 1]), percentage_of(progress[i]));
  }
  EXPECT_EQ(percentage_of(progress.back()), 100);
  expect_unpacked_sdk();
}

TEST_F(SdkDownload, ArchiveMissingButFolderPresentStartsAfresh) {
  // A folder without its archive does not count as a finished SDK: the exact tree checked later
  // shows the old folder and the stray file are gone.
  std::filesystem::create_directories(creator() + "/ext-6.6.0/old");
  test_support::write_file(creator() + "/stale.txt", "x");
  FtpServer server(temp_ / "server");
  Settings settings(server.host());
  EXPECT_EQ(ensure(), creator() + "/ext-6.6.0");
  expect_full_download();
  expect_unpacked_sdk();
}

TEST_F(SdkDownload, PassiveReplyNamingAnotherHostStillUsesTheServer) {
  // The passive reply names an address that cannot be reached, yet the download succeeds from the
  // server's own host.
  FtpServer server(temp_ / "server", {"--masquerade", "10.255.255.1"});
  Settings settings(server.host());
  EXPECT_EQ(ensure(), creator() + "/ext-6.6.0");
  expect_unpacked_sdk();
}

TEST_F(SdkDownload, AnEmptyTotalGivesTheLargestPercentage) {
  // The server announces a size of 0, so every nonzero amount maps to the largest percentage, as
  // download_percentage's table shows.
  FtpServer server(temp_ / "server", {"--size", "0"});
  Settings settings(server.host());
  EXPECT_EQ(ensure(), creator() + "/ext-6.6.0");
  for (const auto& event : expect_full_download()) {
    EXPECT_EQ(event.message, "Downloading: 2147483647%\n");
  }
}

TEST_F(SdkDownload, RefusedQuitEndsTheRunButKeepsTheWholeArchiveForTheNext) {
  {
    // The braces stop the server before the next run, which must not reach it.
    FtpServer server(temp_ / "server", {"--refuse-quit"});
    Settings settings(server.host());
    EXPECT_EQ(ensure(), std::nullopt);
  }
  Events events = window_.events();
  ASSERT_GE(events.size(), 2u);
  // QUIT is refused only after the whole archive arrived, so kComplete comes before the error.
  EXPECT_EQ(events[events.size() - 2], kComplete);
  EXPECT_EQ(events.back(), (SentEvent{"creator-error", false, false,
                                      "Error: Invalid response: [500] QUIT refused.\n"}));
  EXPECT_EQ(tree(creator()), Paths{"ext-6.6.0.zip"});

  FakeWindow next;
  // With no settings at all, the second run can only succeed from the archive kept by the first.
  Settings no_settings(std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(ensure_sdk_in(next, creator(), options_), creator() + "/ext-6.6.0");
  EXPECT_EQ(next.events(), (Events{kUnzipping, kUnzipped}));
  expect_unpacked_sdk();
}

TEST_F(SdkDownload, RefusedLoginSendsOneErrorAndLeavesAnEmptyFolder) {
  FtpServer server(temp_ / "server");
  Settings settings(server.host(), FtpServer::kUser, "wrong");
  // A wrong password gives exactly two events and leaves the creator folder empty.
  EXPECT_EQ(ensure(), std::nullopt);
  EXPECT_EQ(window_.events(),
            (Events{kDownloading,
                    {"creator-error", false, false,
                     "Error: Invalid response: [530] Authentication failed.\n"}}));
  EXPECT_EQ(tree(creator()), Paths{});
  // No event payload may contain the password.
  for (const auto& payload : window_.payloads()) {
    EXPECT_EQ(payload.find(FtpServer::kPassword), std::string::npos);
  }
}

TEST_F(SdkDownload, ShortTransferFailsAndKeepsNothing) {
  // The server closes the data connection after 10000 bytes, fewer than the archive's real size
  // named in the message.
  FtpServer server(temp_ / "server", {"--cut", "10000"});
  Settings settings(server.host());
  EXPECT_EQ(ensure(), std::nullopt);
  Events events = window_.events();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(
      events.back(),
      (SentEvent{"creator-error", true, false,
                 "Write Error: the data connection closed after 10000 of " +
                     std::to_string(std::filesystem::file_size(remote_archive())) + " bytes\n"}));
  // Everything between the first two events and the error is progress; the partial archive is
  // removed.
  for (std::size_t i = 2; i + 1 < events.size(); ++i) EXPECT_TRUE(is_progress(events[i]));
  EXPECT_EQ(tree(creator()), Paths{});
}

TEST_F(SdkDownload, TransferCutOffByTheServerSaysWhatHappened) {
  struct Case {
    const char* option;
    std::string message;
  };
  const Case cases[] = {
      // The connections are reset: the system's words.
      {"--reset", "Write Error: Connection reset by peer (os error 104)\n"},
      // The server ends without a final reply: no system error, and no stale error number.
      {"--crash", "Write Error: response reading failed\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    FakeWindow window;
    {
      // Each case gets its own server, stopped by the braces before the events and tree are
      // checked.
      FtpServer server(temp_ / "server", {c.option, "16384"});
      Settings settings(server.host());
      EXPECT_EQ(ensure_sdk_in(window, creator(), options_), std::nullopt);
    }
    Events events = window.events();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.back(), (SentEvent{"creator-error", true, false, c.message}));
    EXPECT_EQ(tree(creator()), Paths{});
  }
}

TEST_F(SdkDownload, TransferTooSlowEndsWithOneErrorAndKeepsNothing) {
  // The slow limit is lowered to 1 second, the figure the expected message names.
  options_.limits.slow_time = std::chrono::seconds(1);
  // The server's trickle keeps the rate under the floor named in the message, so the run fails.
  FtpServer server(temp_ / "server", {"--trickle", "3"});
  Settings settings(server.host());
  EXPECT_EQ(ensure(), std::nullopt);
  Events events = window_.events();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[0], kDownloading);
  EXPECT_EQ(events[1], kZero);
  EXPECT_EQ(events.back(),
            (SentEvent{"creator-error", true, false,
                       "Write Error: the transfer made less than 1024 bytes a second for 1 "
                       "second\n"}));
  for (std::size_t i = 2; i + 1 < events.size(); ++i) EXPECT_TRUE(is_progress(events[i]));
  EXPECT_EQ(tree(creator()), Paths{});
}

TEST_F(SdkDownload, TwoRunsAtOnceDownloadOnce) {
  std::string release = temp_ / "release";
  std::string retrievals = temp_ / "retrievals";
  // As the options are used below, the server pauses after 8192 bytes until the release file
  // exists, and records each retrieval as a line in the retrievals file.
  FtpServer server(temp_ / "server",
                   {"--hold", "8192", "--release", release, "--retrievals", retrievals});
  Settings settings(server.host());
  FakeWindow first_window, second_window;
  std::optional<std::string> first, second;
  std::thread first_run([&] { first = ensure_sdk_in(first_window, creator(), options_); });
  // The first run is downloading, and so holds the creator folder.
  EXPECT_TRUE(test_support::eventually([&] {
    Events events = first_window.events();
    return events.size() > 2 && is_progress(events.back());
  }));
  std::thread second_run([&] { second = ensure_sdk_in(second_window, creator(), options_); });
  // Waiting until the second run is blocked on the creator folder's lock makes sure the two runs
  // truly overlap before the transfer is let go.
  EXPECT_TRUE(test_support::eventually([&] { return test_support::has_flock_waiter(creator()); }));
  // Creating the release file lets the held transfer finish.
  test_support::write_file(release, "");
  first_run.join();
  second_run.join();

  EXPECT_EQ(first, creator() + "/ext-6.6.0");
  EXPECT_EQ(second, creator() + "/ext-6.6.0");
  Events events = first_window.events();
  EXPECT_EQ(events.front(), kDownloading);
  EXPECT_EQ(events.back(), kUnzipped);
  // The second run only reports that it waits, then finds the SDK ready and sends nothing more.
  EXPECT_EQ(second_window.events(),
            (Events{{"creator-status", false, false,
                     "Waiting for another window's download of ext-6.6.0\n"}}));
  std::string retrieved = test_support::read_file(retrievals);
  // One line means the archive was fetched once for both runs.
  EXPECT_EQ(std::count(retrieved.begin(), retrieved.end(), '\n'), 1) << retrieved;
  expect_unpacked_sdk();
}

TEST_F(SdkDownload, ServerFailuresEndTheRunWithOneError) {
  struct Case {
    const char* what;
    std::vector<std::string> server_options;
    bool remove_remote;
    std::string message;  // a regular expression
  };
  const Case cases[] = {
      {"nothing listens", {}, false, "Error: Connection error: .*\n"},
      {"the server accepts and never answers",
       {"--silent"},
       false,
       "Error: Connection error: the server did not answer within 1 second\n"},
      {"the archive is missing", {}, true, "Error: Invalid response: \\[550\\] .*\n"},
  };
  // A one-second answer limit lets the silent server fail quickly, matching the expected message.
  options_.limits.answer_time = std::chrono::seconds(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeWindow window;
    // Only the last case removes the archive, so the earlier cases still find it on the server.
    if (c.remove_remote) std::filesystem::remove(remote_archive());
    std::optional<FtpServer> server;
    // Nothing listens on port 1 of the loopback address, so the connection is refused.
    std::string host = "127.0.0.1:1";
    if (std::string(c.what) != "nothing listens") {
      server.emplace(temp_ / "server", c.server_options);
      host = server->host();
    }
    Settings settings(host);
    EXPECT_EQ(ensure_sdk_in(window, creator(), options_), std::nullopt);
    Events events = window.events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), kDownloading);
    EXPECT_EQ(events.back().name, "creator-error");
    EXPECT_FALSE(events.back().update);
    EXPECT_TRUE(std::regex_match(events.back().message, std::regex(c.message)))
        << events.back().message;
    // Whatever step failed, the creator folder is left empty.
    EXPECT_EQ(tree(creator()), Paths{});
  }
}

TEST_F(SdkDownload, ArchiveThatCannotBeUnpackedIsRemovedAndTheNextRunFetchesItAgain) {
  std::string good = test_support::read_file(remote_archive());
  // The server serves text that is no zip, so the download succeeds and unpacking fails.
  test_support::write_file(remote_archive(), "not a zip archive");
  FtpServer server(temp_ / "server");
  Settings settings(server.host());
  EXPECT_EQ(ensure(), std::nullopt);
  Events events = window_.events();
  ASSERT_GE(events.size(), 2u);
  // The failure comes after kUnzipping, and the message says the archive was removed.
  EXPECT_EQ(events[events.size() - 2], kUnzipping);
  EXPECT_EQ(events.back().name, "creator-error");
  EXPECT_TRUE(events.back().error);
  EXPECT_TRUE(std::regex_match(
      events.back().message,
      std::regex("Extraction error: invalid Zip archive: .*; the SDK archive was removed and "
                 "will be downloaded again\n")))
      << events.back().message;
  EXPECT_EQ(tree(creator()), Paths{});

  test_support::write_file(remote_archive(), good);
  // Clearing the events lets expect_full_download see only the second run.
  window_.clear_events();
  EXPECT_EQ(ensure(), creator() + "/ext-6.6.0");
  expect_full_download();
  expect_unpacked_sdk();
}

TEST_F(SdkDownload, CachedArchiveThatFailsToUnpackLeavesNothingForTheNextRun) {
  struct Case {
    const char* what;
    std::string entries;  // empty: not an archive at all
    std::string error;    // a regular expression
  };
  const Case cases[] = {
      {"not an archive", "", "invalid Zip archive: .*"},
      {"an entry inflates past its declared size",
       R"([{"name": "ext-6.6.0/build.xml", "data": "ok"},
           {"name": "ext-6.6.0/bomb", "data": "0", "repeat": 1048576, "declared_size": 10}])",
       "invalid Zip archive: entry \"ext-6.6.0/bomb\" inflates past its declared size of 10 "
       "bytes"},
      {"the entries declare more than 4 GiB",
       R"([{"name": "ext-6.6.0/a", "data": "a", "declared_size": 4026531840},
           {"name": "ext-6.6.0/b", "data": "b", "declared_size": 4026531840}])",
       "unsupported Zip archive: its entries declare 8053063680 bytes in all, more than 4 GiB"},
  };
  // One server serves every case; each case's second run downloads the good archive from it.
  FtpServer server(temp_ / "server");
  Settings settings(server.host());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a creator folder that holds only the bad cached archive.
    std::filesystem::remove_all(creator());
    std::filesystem::create_directories(creator());
    if (c.entries.empty()) {
      test_support::write_file(creator() + "/ext-6.6.0.zip", "not a zip archive");
    } else {
      make_zip(creator() + "/ext-6.6.0.zip", "deflate", c.entries);
    }
    FakeWindow cached;
    // The cached archive is tried before any download, so only the two unpacking events are sent.
    EXPECT_EQ(ensure_sdk_in(cached, creator(), options_), std::nullopt);
    Events events = cached.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], kUnzipping);
    EXPECT_EQ(events[1].name, "creator-error");
    EXPECT_FALSE(events[1].update);
    EXPECT_TRUE(events[1].error);
    EXPECT_TRUE(
        std::regex_match(events[1].message, std::regex("Extraction error: " + c.error +
                                                       "; the SDK archive was removed and will be "
                                                       "downloaded again\n")))
        << events[1].message;
    EXPECT_EQ(tree(creator()), Paths{});

    window_.clear_events();
    // Nothing was left, so this run downloads and unpacks afresh.
    EXPECT_EQ(ensure(), creator() + "/ext-6.6.0");
    expect_full_download();
    expect_unpacked_sdk();
  }
}

TEST_F(SdkDownload, CachedArchiveIsUnpackedWithoutTheNetwork) {
  // Without settings, only the cached archive can be used.
  Settings no_settings(std::nullopt, std::nullopt, std::nullopt);
  std::filesystem::create_directories(creator());
  std::filesystem::copy_file(remote_archive(), creator() + "/ext-6.6.0.zip");
  EXPECT_EQ(ensure(), creator() + "/ext-6.6.0");
  EXPECT_EQ(window_.events(), (Events{kUnzipping, kUnzipped}));
  expect_unpacked_sdk();

  FakeWindow second;
  EXPECT_EQ(ensure_sdk_in(second, creator(), options_), creator() + "/ext-6.6.0");
  // With both the archive and the unpacked folder present, a later run sends no event at all.
  EXPECT_EQ(second.events(), Events{});
}

TEST_F(SdkDownload, MissingSettingIsReportedBeforeAnythingIsRemoved) {
  std::filesystem::create_directories(creator() + "/ext-6.6.0");
  // The password is missing while the host and user are set.
  Settings settings("127.0.0.1:1", FtpServer::kUser, std::nullopt);
  EXPECT_EQ(ensure(), std::nullopt);
  EXPECT_EQ(window_.events(),
            (Events{{"creator-error", false, false,
                     "Error: the setting sdk_ftp_password is missing: set the environment "
                     "variable KORRIN_SDK_FTP_PASSWORD\n"}}));
  // The folder stays although it has no archive, which a run with full settings would clear, as
  // shown in ArchiveMissingButFolderPresentStartsAfresh.
  EXPECT_EQ(tree(creator()), Paths{"ext-6.6.0/"});
}

}  // namespace
}  // namespace korrin::creator
