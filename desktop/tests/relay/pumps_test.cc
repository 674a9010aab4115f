#include "args/relay/pumps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_window.h"
#include "scripted_source.h"

namespace korrin::relay {
namespace {

using korrin::testing::FakeWindow;
using korrin::testing::Read;
using korrin::testing::ScriptedSource;

// A message the pump sent: its update flag and text.
struct Sent {
  bool update;
  std::string message;
  bool operator==(const Sent&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Sent& s) {
    return out << "{" << s.update << ", " << ::testing::PrintToString(s.message) << "}";
  }
};

struct Case {
  const char* name;
  std::vector<Read> reads;
  std::vector<Sent> want;
};

const ChunkRules kStandard{.cursor_up = "[2A"};
const ChunkRules kThemePacker{.cursor_up = "[1A", .first_line = true};

std::vector<Sent> pump_chunks(std::vector<Read> reads, const ChunkRules& rules) {
  FakeWindow window;
  ScriptedSource source(std::move(reads));
  pump_output_chunks(source, window, "tool-status", rules, std::chrono::milliseconds(0));
  std::vector<Sent> sent;
  for (const auto& e : window.events()) {
    EXPECT_EQ(e.name, "tool-status");
    EXPECT_FALSE(e.error);
    sent.push_back({e.update, e.message});
  }
  return sent;
}

void check(const std::vector<Case>& cases, const ChunkRules& rules) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pump_chunks(c.reads, rules), c.want);
  }
}

TEST(ChunkPump, CutsEachChunkAtItsFirstCarriageReturn) {
  check(
      {
          {"no newline gets one", {{"abc"}}, {{false, "abc\n"}}},
          {"one line in two reads is two messages",
           {{"ab"}, {"c\n"}},
           {{false, "ab\n"}, {false, "c\n"}}},
          {"only the first of several CRLF lines",
           {{"one\r\ntwo\r\nthree\r\n"}},
           {{false, "one\n"}}},
          {"a leading CR swallows the chunk and sets update",
           {{"\rprogress 50%"}, {"next\n"}},
           {{true, "next\n"}}},
          {"a CR after the newline keeps the line", {{"done\n\r"}}, {{false, "done\n"}}},
      },
      kStandard);
}

TEST(ChunkPump, RemovesEscapeThenCursorUpThenEraseInOnePassEach) {
  check(
      {
          {"colour keeps its text", {{"\x1B[32mok\x1B[0m\n"}}, {{false, "[32mok[0m\n"}}},
          {"redraw codes vanish", {{"\x1B[2A\x1B[Jstep 2\n"}}, {{false, "step 2\n"}}},
          {"bare codes vanish too", {{"[2A[Jplain\n"}}, {{false, "plain\n"}}},
          {"another runner's cursor-up stays", {{"[1A[3Ax\n"}}, {{false, "[1A[3Ax\n"}}},
          {"escape removal can join a code",
           {{"[\x1B"
             "2Ay\n"}},
           {{false, "y\n"}}},
          {"one pass only", {{"[[JJz\n"}}, {{false, "[Jz\n"}}},
          {"codes alone swallow the chunk", {{"\x1B[2A\x1B[J"}, {"after\n"}}, {{true, "after\n"}}},
      },
      kStandard);
}

TEST(ChunkPump, SendsARepeatOnceAndFlagsTheNextMessage) {
  check(
      {
          {"repeat", {{"same\n"}, {"same\n"}, {"other\n"}}, {{false, "same\n"}, {true, "other\n"}}},
          {"a line without newline repeats the one with it",
           {{"x\n"}, {"x"}, {"y"}},
           {{false, "x\n"}, {true, "y\n"}}},
          {"a repeated lone newline sets no flag",
           {{"\n"}, {"\n"}, {"z\n"}},
           {{false, "\n"}, {false, "z\n"}}},
          {"the flag clears after one message",
           {{"\r"}, {"a\n"}, {"b\n"}},
           {{true, "a\n"}, {false, "b\n"}}},
      },
      kStandard);
}

TEST(ChunkPump, CutsReadsIntoChunksOfAtMost1024BytesThatNeverSpanTwoReads) {
  std::string long_line(2500, 'x');
  check(
      {
          {"one long read",
           {{long_line}},
           {{false, std::string(1024, 'x') + "\n"},
            {true, std::string(452, 'x') + "\n"}}},  // the second 1,024 repeat the first
          {"reads are not joined", {{"ab"}, {"cd"}}, {{false, "ab\n"}, {false, "cd\n"}}},
          {"a read beyond 8,192 bytes is split by the reader",
           {{std::string(8192, 'a') + "b"}},
           {{false, std::string(1024, 'a') + "\n"}, {true, "b\n"}}},
      },
      kStandard);
}

TEST(ChunkPump, KeepsACharacterWholeAcrossChunkAndReadBoundaries) {
  const std::string o_slash = "\xC3\xB8";
  const std::string fffd = "\xEF\xBF\xBD";
  check(
      {
          {"split by the 1,024-byte cut",
           {{std::string(1023, 'a') + o_slash + "b"}},
           {{false, std::string(1023, 'a') + "\n"}, {false, o_slash + "b\n"}}},
          {"split by two reads",
           {{"x\xE2\x82"}, {"\xAC y"}},
           {{false, "x\n"}, {false, "\xE2\x82\xAC y\n"}}},
          {"a read of only the first byte", {{"\xC3"}, {"\xB8\n"}}, {{false, o_slash + "\n"}}},
          {"ill-formed bytes become U+FFFD",
           {{"a\xFF"
             "b\n"}},
           {{false, "a" + fffd + "b\n"}}},
          {"an unfinished character at the end",
           {{"z\n\xE2\x82"}},
           {{false, "z\n"}, {false, fffd + "\n"}}},
      },
      kStandard);
}

TEST(ChunkPump, FirstLineModeKeepsTheFirstLineOfARedrawAndNeverFlagsAnEmptyChunk) {
  check(
      {
          {"a redraw keeps its first line",
           {{"\x1B[1A\x1B[Jfirst\nsecond\n"}},
           {{false, "first\n"}}},
          {"bare [J counts as a redraw", {{"[Jone\ntwo\n"}}, {{false, "one\n"}}},
          {"plain chunks keep every line", {{"one\ntwo\n"}}, {{false, "one\ntwo\n"}}},
          {"no newline gets one", {{"abc"}}, {{false, "abc\n"}}},
          {"a leading CR is skipped without effect", {{"\rwork"}, {"next\n"}}, {{false, "next\n"}}},
          {"a redraw with nothing before its newline is skipped",
           {{"\x1B[J\nrest\n"}, {"b\n"}},
           {{false, "b\n"}}},
          {"a repeat sets the flag", {{"x\n"}, {"x\n"}, {"y\n"}}, {{false, "x\n"}, {true, "y\n"}}},
          {"a repeated lone newline sets the flag",
           {{"\n"}, {"\n"}, {"y\n"}},
           {{false, "\n"}, {true, "y\n"}}},
      },
      kThemePacker);
}

TEST(ChunkPump, EndsQuietlyAtAReadErrorUnlessTheRunnerReportsIt) {
  std::vector<Read> reads = {{"\r"}, {"", "Input/output error (os error 5)"}, {"never\n"}};
  EXPECT_EQ(pump_chunks(reads, kStandard), std::vector<Sent>{});

  ChunkRules reporting = kStandard;
  reporting.report_read_errors = true;
  EXPECT_EQ(pump_chunks(reads, reporting),
            (std::vector<Sent>{{true, "Error: Input/output error (os error 5)"}}));

  // Output that could not be held is never lost in silence.
  std::vector<Read> dropping = {{"kept\n"}, {"", "Could not hold the output: disk full", true}};
  EXPECT_EQ(pump_chunks(dropping, kStandard),
            (std::vector<Sent>{{false, "kept\n"},
                               {false, "Error: Could not hold the output: disk full"}}));
}

std::vector<std::string> pump_lines(std::vector<Read> reads) {
  FakeWindow window;
  ScriptedSource source(std::move(reads));
  pump_error_lines(source, window, "tool-error", std::chrono::milliseconds(0));
  std::vector<std::string> got;
  for (const auto& e : window.events()) {
    EXPECT_EQ(e.name, "tool-error");
    EXPECT_FALSE(e.update);
    EXPECT_TRUE(e.error);
    got.push_back(e.message);
  }
  return got;
}

TEST(LinePump, SendsEachLineAsReadWithItsLineEnd) {
  struct LineCase {
    const char* name;
    std::vector<Read> reads;
    std::vector<std::string> want;
  };
  std::string long_line(9000, 'e');
  const LineCase cases[] = {
      {"lines keep newline, CR and escape",
       {{"one\r\ntwo\x1B[2A\nlast"}},
       {"one\r\n", "two\x1B[2A\n", "last"}},
      {"a line across reads is one message", {{"ab"}, {"c\nd"}, {"e\n"}}, {"abc\n", "de\n"}},
      {"a line longer than the buffer", {{long_line + "\n"}}, {long_line + "\n"}},
      {"a lone newline is a line", {{"\n\n"}}, {"\n", "\n"}},
      {"a read error ends the stream after the line begun",
       {{"a\nb"}, {"", "broken"}, {"c\n"}},
       {"a\n", "b"}},
      {"a failure that dropped bytes is reported",
       {{"a\n"}, {"", "Could not hold the output: disk full", true}},
       {"a\n", "Error: Could not hold the output: disk full"}},
      {"ill-formed bytes become U+FFFD", {{"\xC3("}, {"\n"}}, {"\xEF\xBF\xBD(\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pump_lines(c.reads), c.want);
  }
}

// A line that never ends (a progress bar without line feeds, binary output) would otherwise grow
// one event, and the page that shows it, without bound.
TEST(LinePump, CutsALineAtTheLimitWithoutSplittingACharacter) {
  const std::string euro = "\xE2\x82\xAC";
  const std::string o_slash = "\xC3\xB8";
  const std::size_t before_cut = kLineLimit - 2;  // the euro sign's first two bytes fit, not all
  struct LineCase {
    const char* name;
    std::string stream;
    std::vector<std::string> want;
  };
  const LineCase cases[] = {
      {"a line of exactly the limit is whole",
       std::string(kLineLimit - 1, 'a') + "\nb\n",
       {std::string(kLineLimit - 1, 'a') + "\n", "b\n"}},
      {"a line past the limit goes on as the next line",
       std::string(kLineLimit, 'a') + "bc\nd\n",
       {std::string(kLineLimit, 'a'), "bc\n", "d\n"}},
      {"a character across the cut moves to the next line",
       std::string(before_cut, 'a') + euro + "z\n",
       {std::string(before_cut, 'a'), euro + "z\n"}},
      {"a line several times the limit, with a character across a cut",
       std::string(2 * kLineLimit - 1, 'x') + o_slash + std::string(2 * kLineLimit, 'y') + "\n",
       {std::string(kLineLimit, 'x'), std::string(kLineLimit - 1, 'x'),
        o_slash + std::string(kLineLimit - 2, 'y'), std::string(kLineLimit, 'y'), "yy\n"}},
      {"a last line without end",
       std::string(kLineLimit + 1, 'z'),
       {std::string(kLineLimit, 'z'), "z"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The stream arrives in reads of up to 8,192 bytes, as from a pipe.
    std::vector<Read> reads;
    for (std::size_t at = 0; at < c.stream.size(); at += kReadSize) {
      reads.push_back({c.stream.substr(at, kReadSize)});
    }
    auto got = pump_lines(reads);
    EXPECT_EQ(got.size(), c.want.size());
    EXPECT_TRUE(got == c.want);  // not EXPECT_EQ: lines of 64 KiB print badly
    std::string joined;
    for (const auto& line : got) joined += line;
    EXPECT_TRUE(joined == c.stream);
  }
}

}  // namespace
}  // namespace korrin::relay
