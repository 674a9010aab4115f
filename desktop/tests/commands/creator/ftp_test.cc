/*
 * Checks the helpers behind the SDK archive download and the object that receives it. Each pure
 * helper (percentage arithmetic, address parsing, failure wording, reply-line parsing) is driven
 * through a table of cases under SCOPED_TRACE, so a failing row names its own input. The
 * SdkArchiveReception tests call start, receive, read_failed and finish in that order against a
 * FakeWindow. They then compare the exact list of events sent and, where a file was written, its
 * bytes.
 */
#include <gtest/gtest.h>

#include <limits>

#include "commands/creator/ftp_address.h"
#include "commands/creator/ftp_failure.h"
#include "commands/creator/receive_sdk_archive.h"
#include "fake_window.h"
#include "files/files.h"
#include "temp_folder.h"

namespace korrin::creator {
namespace {

using korrin::testing::FakeWindow;
using korrin::testing::SentEvent;

TEST(DownloadPercentage, TruncatesAndSaturates) {
  // kMax is the expected result whenever the quotient cannot fit an int32, including any nonzero
  // amount over an empty total.
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  struct Case {
    std::uint64_t received, total;
    std::int32_t want;
  };
  // Worked rows: 8192 * 100 / 30000 is 27.3, truncated to 27, and 29999 of 30000 is 99.99, still
  // 99, so 100 appears only once every byte is in. 21474836 of 1000 is 2147483.6, truncated to
  // 2147483, just below kMax, while ~0ull of 1 overflows and saturates.
  const Case cases[] = {
      {0, 100, 0},         {8192, 30000, 27},
      {29999, 30000, 99},  {30000, 30000, 100},
      {45000, 30000, 150},             // not capped at 100
      {1, 0, kMax},        {0, 0, 0},  // an empty total: infinity, or not a number
      {~0ull, 1, kMax},    {21474836, 1000, 2147483},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.received << " of " << c.total);
    EXPECT_EQ(download_percentage(c.received, c.total), c.want);
  }
}

TEST(FtpAddress, TakesAHostWithAnOptionalPort) {
  struct Case {
    std::string setting;
    std::string host;  // empty: refused
    int port;
  };
  // A missing port means 21, and a bracketed IPv6 host keeps its brackets. Refused rows include
  // port 0, ports above 65535, an empty or non-numeric port, any user, path or query part, and an
  // unclosed bracket.
  const Case cases[] = {
      {"ftp.example.com", "ftp.example.com", 21},
      {"127.0.0.1:2121", "127.0.0.1", 2121},
      {"[::1]:2121", "[::1]", 2121},
      {"[::1]", "[::1]", 21},
      {"", "", 0},
      {"host:0", "", 0},
      {"host:65536", "", 0},
      {"host:", "", 0},
      {"host:21x", "", 0},
      {"user@host", "", 0},
      {"host/path", "", 0},
      {"host?x", "", 0},
      {"[::1", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    auto address = parse_ftp_address(c.setting);
    // An empty expected host marks a row that must be refused, and every refusal must quote the
    // whole setting.
    if (c.host.empty()) {
      ASSERT_FALSE(address.ok());
      EXPECT_EQ(address.error(), "Invalid address: " + c.setting);
    } else {
      // Streaming the error shows why a row meant to be valid was refused.
      ASSERT_TRUE(address.ok()) << address.error();
      EXPECT_EQ(address->host, c.host);
      EXPECT_EQ(address->port, c.port);
    }
  }
}

TEST(FtpFailure, DescribesTheFailedStep) {
  const FtpReply refused{530, "Login incorrect."};
  struct Case {
    CURLcode code;
    std::optional<FtpReply> reply;
    std::string want;
  };
  // Codes caused by the server's answer quote that reply's code and text. Connection failures use
  // the detail and ignore any reply, even a successful 230. Malformed-reply codes give a fixed
  // phrase whatever the reply, and a malformed URL is reported as an invalid address.
  const Case cases[] = {
      {CURLE_LOGIN_DENIED, refused, "Invalid response: [530] Login incorrect."},
      {CURLE_QUOTE_ERROR, FtpReply{550, "No such file."}, "Invalid response: [550] No such file."},
      {CURLE_COULDNT_CONNECT, std::nullopt, "Connection error: detail"},
      {CURLE_OPERATION_TIMEDOUT, FtpReply{230, "ok"}, "Connection error: detail"},
      {CURLE_FTP_WEIRD_227_FORMAT, FtpReply{227, "x"}, "Response contains an invalid syntax"},
      {CURLE_WEIRD_SERVER_REPLY, std::nullopt, "Response contains an invalid syntax"},
      {CURLE_URL_MALFORMAT, std::nullopt, "Invalid address: detail"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(ftp_failure_description(c.code, "detail", c.reply), c.want);
  }
}

TEST(TransferFailureDetail, SaysWhatHappenedWithoutStaleErrorNumbers) {
  struct Case {
    CURLcode code;
    std::string detail;
    long os_errno;
    std::string want;
  };
  // Expected wording: the system's text with its number when the detail names a system error, and
  // the detail alone, with any "(errno: N)" tail removed, when it does not. An empty detail falls
  // back to curl's text for the code. A refused connect is replaced by the system's text for its
  // number.
  const Case cases[] = {
      {CURLE_RECV_ERROR, "Recv failure: Connection reset by peer", 104,
       "Connection reset by peer (os error 104)"},
      {CURLE_SEND_ERROR, "Send failure: Broken pipe", 32, "Broken pipe (os error 32)"},
      // The number left over from connecting, in a text that names no system error.
      {CURLE_RECV_ERROR, "response reading failed (errno: 115)", 115, "response reading failed"},
      {CURLE_RECV_ERROR, "response reading failed (errno: 115)", 0, "response reading failed"},
      {CURLE_RECV_ERROR, "", 0, "Failure when receiving data from the peer"},
      {CURLE_COULDNT_CONNECT, "Failed to connect to 127.0.0.1 port 1: Couldn't connect to server",
       111, "Connection refused (os error 111)"},
      {CURLE_OPERATION_TIMEDOUT,
       "Operation timed out after 1000 milliseconds with 0 bytes received", 115,
       "Operation timed out after 1000 milliseconds with 0 bytes received"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.detail);
    EXPECT_EQ(transfer_failure_detail(c.code, c.detail, c.os_errno), c.want);
  }
}

// A reply line is a three-digit code followed by a space or a hyphen; the text after it loses its
// CRLF.
TEST(FtpReplyLine, ReadsCodeAndText) {
  auto reply = parse_ftp_reply("213 30000\r\n");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->code, 213);
  EXPECT_EQ(reply->text, "30000");
  // A hyphen marks the first line of a multi-line reply, and its code is still read.
  EXPECT_EQ(parse_ftp_reply("230-Welcome\r\n")->code, 230);
  // A continuation line, which starts with a space, and a code with non-digits both give no reply.
  EXPECT_FALSE(parse_ftp_reply(" continued text\r\n"));
  EXPECT_FALSE(parse_ftp_reply("21x oops\r\n"));
}

// Builds the update event the reception sends after a piece is written: the whole-number
// percentage and a newline.
SentEvent progress(int percentage) {
  return {"creator-status", true, false, "Downloading: " + std::to_string(percentage) + "%\n"};
}

TEST(SdkArchiveReception, WritesEachPieceAndReportsItsPercentage) {
  test_support::temp_folder temp;
  FakeWindow window;
  // Total 10 and a zero pause; the expected events below show one progress event for each
  // non-empty piece.
  SdkArchiveReception reception(window, 10, std::chrono::milliseconds(0));
  reception.start(common::output_file::open(temp / "a.zip", common::open_mode::truncate));
  EXPECT_TRUE(reception.receive("abcd", 4));
  EXPECT_TRUE(reception.receive("", 0));  // a read of nothing is the end, not progress
  // 4 of 10 bytes gave 40%; these 6 more give 10 of 10, so 100%.
  EXPECT_TRUE(reception.receive("efghij", 6));
  reception.finish();
  EXPECT_FALSE(reception.download_failed());
  // The empty read added no event, and finish with every byte in adds none either.
  EXPECT_EQ(window.events(), (std::vector<SentEvent>{progress(40), progress(100)}));
  EXPECT_EQ(test_support::read_file(temp / "a.zip"), "abcdefghij");
}

TEST(SdkArchiveReception, ReportsEachFailureOnceAndStops) {
  const SentEvent cut_short{"creator-error", true, false,
                            "Write Error: the data connection closed after 4 of 10 bytes\n"};
  const SentEvent disk_full{"creator-error", true, false,
                            "Write Error: No space left on device (os error 28)\n"};
  const SentEvent reset{"creator-error", true, false, "Write Error: connection reset\n"};

  {
    SCOPED_TRACE("the archive cannot be created");
    FakeWindow window;
    SdkArchiveReception reception(window, 10, std::chrono::milliseconds(0));
    // A start that gets an error instead of a file marks the download failed at once. Every later
    // receive returns false so the transfer can stop.
    reception.start(common::Error{"Permission denied (os error 13)"});
    EXPECT_TRUE(reception.download_failed());
    EXPECT_FALSE(reception.receive("abcd", 4));
    EXPECT_EQ(window.events(), (std::vector<SentEvent>{{"creator-error", true, false,
                                                        "Write Error: Permission denied (os "
                                                        "error 13)\n"}}));
  }
  {
    SCOPED_TRACE("writing fails");
    FakeWindow window;
    SdkArchiveReception reception(window, 10, std::chrono::milliseconds(0));
    // Writes to /dev/full fail with no space left on the device.
    reception.start(common::output_file::open("/dev/full", common::open_mode::truncate));
    EXPECT_FALSE(reception.receive("abcd", 4));
    // Later write failures, a read failure and finish add nothing: only the first failure is
    // reported.
    EXPECT_FALSE(reception.receive("efgh", 4));
    reception.read_failed("connection reset");
    reception.finish();
    EXPECT_TRUE(reception.download_failed());
    // No progress event either, because the very first piece failed to be written.
    EXPECT_EQ(window.events(), std::vector<SentEvent>{disk_full});
  }
  {
    SCOPED_TRACE("reading fails");
    test_support::temp_folder temp;
    FakeWindow window;
    SdkArchiveReception reception(window, 10, std::chrono::milliseconds(0));
    reception.start(common::output_file::open(temp / "a.zip", common::open_mode::truncate));
    EXPECT_TRUE(reception.receive("abcd", 4));
    // A read failure after a good write is reported with the given text, after the 40% event.
    reception.read_failed("connection reset");
    // finish sends no cut-short error here, though only 4 of 10 bytes arrived, because a failure
    // was already reported.
    reception.finish();
    EXPECT_EQ(window.events(), (std::vector<SentEvent>{progress(40), reset}));
  }
  {
    SCOPED_TRACE("the data connection closes before the announced size");
    test_support::temp_folder temp;
    FakeWindow window;
    SdkArchiveReception reception(window, 10, std::chrono::milliseconds(0));
    reception.start(common::output_file::open(temp / "a.zip", common::open_mode::truncate));
    EXPECT_TRUE(reception.receive("abcd", 4));
    // finish with fewer bytes than the announced total is itself a failure, and names both counts.
    reception.finish();
    EXPECT_TRUE(reception.download_failed());
    EXPECT_EQ(window.events(), (std::vector<SentEvent>{progress(40), cut_short}));
  }
}

}  // namespace
}  // namespace korrin::creator
