/*
 * Tests LineModel, which takes raw bytes of a process's output and applies carriage returns,
 * backspaces, cursor-up and erase sequences as a terminal would. It paces the result into
 * StatusPayloads by a clock. The relay helper feeds reads on a FakeClock, drains due payloads
 * before and after each feed, then finishes and drains the rest. It applies everything to a
 * RunLog, whose lines are compared. Expected lists end with an empty entry for the line after the
 * last newline.
 */
#include "relay/line_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "relay/long_line.h"
#include "relay/run_log.h"
#include "fake_clock.h"

namespace korrin::relay {
namespace {

using namespace std::chrono_literals;
using korrin::testing::FakeClock;

// One read of the stream, and how long after the one before it arrives.
struct Read {
  std::string bytes;
  // Time added to the clock before this read is fed; 0ms means it arrives at once.
  std::chrono::milliseconds after = 0ms;
};

// What a stream's reads became: the payloads and the page's lines once they are applied.
struct Relayed {
  std::vector<StatusPayload> payloads;
  nlohmann::ordered_json lines;
};

// Returns both the payloads and the resulting page lines. finish() followed by take_all ends any
// unended line, so "a\nb" still yields a line "b".
Relayed relay(const std::vector<Read>& reads, std::chrono::milliseconds pace = 10ms,
              bool error = false) {
  FakeClock clock;
  LineModel model(clock, pace, error);
  Relayed out;
  auto take = [&](std::vector<StatusPayload> payloads) {
    for (auto& p : payloads) out.payloads.push_back(std::move(p));
  };
  for (const Read& read : reads) {
    clock.advance(read.after);
    take(model.take());  // what fell due while the stream was quiet
    model.feed(read.bytes);
    take(model.take());
  }
  model.finish();
  take(model.take_all());
  RunLog log;
  for (const auto& p : out.payloads) log.apply(p);
  out.lines = log.snapshot()["lines"];
  return out;
}

nlohmann::ordered_json lines(std::initializer_list<std::string> texts) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const auto& t : texts) out.push_back(t);
  return out;
}

// Each line's content is distinct, so a lost, repeated or reordered line shows in the comparison.
std::string numbered_lines(int count) {
  std::string out;
  for (int i = 1; i <= count; ++i) out += "GET /line/" + std::to_string(i) + " 200\n";
  return out;
}

// The stream cut into reads of `size` bytes.
std::vector<Read> in_reads(const std::string& stream, std::size_t size) {
  std::vector<Read> reads;
  // The last read holds whatever is left, so it may be shorter than size.
  for (std::size_t at = 0; at < stream.size(); at += size) reads.push_back({stream.substr(at, size)});
  return reads;
}

// Three lines, then 300 carriage-return updates of one line ending in "progress done", then one
// more line.
std::string progress_run() {
  std::string out = "first\nsome\nlines\n";
  for (int i = 0; i < 300; ++i) out += "\r" + std::to_string(i) + "%";
  return out + "\rprogress done\nafter\n";
}

struct Case {
  const char* name;
  std::vector<Read> reads;
  nlohmann::ordered_json want;
};

TEST(LineModel, ShowsWhatATerminalWouldShow) {
  const std::string fffd = "\xEF\xBF\xBD";
  // A lone CR returns to the line's start, and later text overwrites only as many characters as it
  // has, so "over" on "line2" gives "over2". Escape sequences split across reads are still applied
  // or dropped whole. Cursor up stops at the first line, and ill-formed bytes become U+FFFD.
  std::vector<Case> cases = {
      {"CR LF ends lines", {{"crlf1\r\ncrlf2\r\ncrlf3\r\n"}}, lines({"crlf1", "crlf2", "crlf3", ""})},
      {"a lone CR overwrites from the line's start",
       {{"line1\nline2\rover\nline3\n"}},
       lines({"line1", "over2", "line3", ""})},
      {"a progress bar stays one line with its last state",
       {{progress_run()}},
       lines({"first", "some", "lines", "progress done", "after", ""})},
      {"colours go whole", {{"\x1B[31mred\x1B[0m plain\n"}}, lines({"red plain", ""})},
      {"the same line twice is shown twice",
       {{"same\n"}, {"same\n", 200ms}, {"same\n", 200ms}},
       lines({"same", "same", "same", ""})},
      {"standard error's mix",
       {{"e1\r\n"}, {"\x1B[33mwarn\x1B[0m\n"}, {"p\r10%\r20%\rfinal"}},
       lines({"e1", "warn", "final", ""})},
      {"CR LF split across two reads", {{"a\r"}, {"\nb\n"}}, lines({"a", "b", ""})},
      {"a CR at a read boundary, then text", {{"abc\r"}, {"X\n"}}, lines({"Xbc", ""})},
      {"an escape sequence split across reads",
       {{"x\x1B"}, {"[3"}, {"1mred\x1B[0"}, {"m\n"}},
       lines({"xred", ""})},
      {"a character split across reads", {{"\xE2\x82"}, {"\xAC\n"}}, lines({"\xE2\x82\xAC", ""})},
      {"a lone CR at the end of the stream", {{"50%\r"}}, lines({"50%", ""})},
      {"an unended line is ended with the stream", {{"a\nb"}}, lines({"a", "b", ""})},
      {"nothing printed", {}, lines({""})},
      {"cursor up and erase below redraw lines",
       {{"a\nb\nc\n"}, {"\x1B[2A\x1B[Jx\ny\n", 50ms}},
       lines({"a", "x", "y", ""})},
      {"cursor up with erase line, in place",
       {{"job 1: 0%\njob 2: 0%\n"}, {"\x1B[2A\x1B[2Kjob 1: 50%\n\x1B[2Kjob 2: 70%\n", 50ms}},
       lines({"job 1: 50%", "job 2: 70%", ""})},
      {"cursor up never reaches before the stream", {{"\x1B[5Ax\n"}}, lines({"x", ""})},
      {"erase to the end of the line", {{"abcdef\r\x1B[Kxy\n"}}, lines({"xy", ""})},
      {"backspace steps back", {{"abc\b\bX\nab\b\b\b\bZ\n"}}, lines({"aXc", "Zb", ""})},
      {"controls other than TAB and LF are dropped",
       {{std::string("a\0b\x07" "c\x7F\td\x01\n", 10)}},
       lines({"abc\td", ""})},
      {"title, character set and keypad sequences go whole",
       {{"\x1B]0;title\x07one\x1B]8;;http://x\x1B\\two\x1B(B\x1B=\x1B[?25lthree\n"}},
       lines({"onetwothree", ""})},
      {"an unended title never swallows the next lines",
       {{"\x1B]0;title\nnext\n"}},
       lines({"", "next", ""})},
      {"ill-formed bytes become U+FFFD",
       {{"a\xFF" "b\n\xC3"}},
       lines({"a" + fffd + "b", fffd, ""})},
      {"a redraw of a line the page holds half of",
       {{"abc"}, {"", 150ms}, {"\rxy\n", 0ms}},
       lines({"xyc", ""})},
  };
  // 1000-byte reads end inside lines, so lines must be joined across reads; the expected list is
  // filled in after the table.
  cases.push_back({"500 numbered lines in odd reads", in_reads(numbered_lines(500), 1000), {}});
  for (int i = 1; i <= 500; ++i) cases.back().want.push_back("GET /line/" + std::to_string(i) + " 200");
  cases.back().want.push_back("");

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(relay(c.reads).lines, c.want);
  }
}

// Every byte that ends a run of text, at every place in the first 40 bytes of a line, and text
// written over other text: the lines are the same however the stream is cut into reads.
TEST(LineModel, ReadsTextTheSameInRunsAsByteByByte) {
  const std::vector<std::string> stops = {"\n",     "\r",       "\b",         "\t",     std::string(1, '\0'),
                                          "\x7F",   "\x1B[31m", "\x1B[1A",    "\x1B[K", "\xC3\xA9",
                                          "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xFF", "\xC3",
                                          "\xED\xA0\x80"};
  std::string stream;
  for (const auto& stop : stops) {
    for (std::size_t at = 0; at < 40; ++at) {
      // Each line is at 'a's, the stop, 45 - at 'b's and a newline, which puts every stop at each
      // offset from 0 to 39.
      stream += std::string(at, 'a') + stop + std::string(45 - at, 'b') + "\n";
    }
  }
  // Spinners and redraws over text of one and of several bytes a character.
  stream += "0123456789abcdefghij\rABCDEFGHIJ\n\xC3\xA9t\xC3\xA9\rxyz\nlong long line\r0123456789abcdefghij\n";
  stream += "row one\nrow two\n\x1B[2Aover\n\x1B[1" + std::string(40, '1') + "Astill\n";

  // The stream read whole is the reference; one-byte reads must give the same lines.
  const auto whole = relay({{stream}});
  EXPECT_EQ(whole.lines, relay(in_reads(stream, 1)).lines);
  // Reads of an odd size end on every place of a run, so the last bytes of a read are scanned too.
  EXPECT_EQ(whole.lines, relay(in_reads(stream, 31)).lines);
  // Counted from the end, before the cursor-up rows and the final empty line. A shorter overwrite
  // keeps the old line's remainder. "xyz" replaces all three characters of a five-byte line, so
  // overwriting counts characters, not bytes.
  EXPECT_EQ(whole.lines[whole.lines.size() - 6], "ABCDEFGHIJabcdefghij");
  EXPECT_EQ(whole.lines[whole.lines.size() - 5], "xyz");
  EXPECT_EQ(whole.lines[whole.lines.size() - 4], "0123456789abcdefghij");
}

TEST(LineModel, CutsALongLineToItsHeadAndTail) {
  auto cut_line = [](const std::string& head, std::uint64_t hidden, const std::string& tail) {
    return nlohmann::ordered_json{{"head", head}, {"hidden", hidden}, {"tail", tail}};
  };
  // A line of exactly limit characters is shown whole. One more character gives the head, one
  // hidden character and a tail ending in y. For 150,004 characters, hidden is 150,004 minus
  // limit.
  const std::size_t limit = kLineHead + kLineTail;
  EXPECT_EQ(relay({{std::string(limit, 'x') + "\n"}}).lines,
            lines({std::string(limit, 'x'), ""}));
  EXPECT_EQ(relay(in_reads(std::string(limit, 'x') + "y\n", 8192)).lines,
            (nlohmann::ordered_json{cut_line(std::string(kLineHead, 'x'), 1,
                                             std::string(kLineTail - 1, 'x') + "y"),
                                    ""}));
  const std::string tail = std::string(kLineTail - 4, 'L') + "TAIL";
  EXPECT_EQ(relay(in_reads(std::string(150'000, 'L') + "TAIL\n", 8192)).lines,
            (nlohmann::ordered_json{
                cut_line(std::string(kLineHead, 'L'), 150'004 - limit, tail), ""}));
  // A cut line written over from its start after its tail was trimmed starts over.
  EXPECT_EQ(relay({{std::string(150'000, 'L')}, {std::string(1000, 'M')}, {"\rover\n", 200ms}})
                .lines,
            lines({"over", ""}));
  // A character of two code units is never split by the head or the tail.
  const std::string clef = "\xF0\x9D\x84\x9E";
  std::string pairs;
  for (int i = 0; i < 70'000; ++i) pairs += clef;
  std::string head;
  for (int i = 0; i < 32'768; ++i) head += clef;
  // The head gives up one clef to the leading "a" rather than split a character, and hidden is
  // 70,001 - 32,768 - 32,768 = 4,465 characters.
  EXPECT_EQ(relay({{"a" + pairs + "\n"}}).lines,
            (nlohmann::ordered_json{cut_line("a" + head.substr(4), 70'001 - 32'768 - 32'768, head),
                                    ""}));
}

// A line without end costs its head once, then tail updates of bounded size.
TEST(LineModel, SendsTheHeadOfAnEndlessLineOnce) {
  std::vector<Read> reads;
  // 512 reads of 4096 bytes, 5ms apart, form one unended line of 2,097,152 bytes until the last
  // read adds the newline.
  for (int i = 0; i < 512; ++i) reads.push_back({std::string(4096, 'a' + i % 26), 5ms});
  reads[0].bytes.replace(0, 4, "HEAD");
  reads.push_back({"\nnext\n"});
  const Relayed relayed = relay(reads);
  std::size_t heads = 0;
  for (const auto& p : relayed.payloads) {
    // Every payload stays within head plus tail plus a small margin. An update of a cut line
    // redraws only the current line, with up 0.
    EXPECT_LE(p.message.size(), kLineHead + kLineTail + 8);
    if (p.hidden > 0) {
      EXPECT_TRUE(p.update);
      EXPECT_EQ(p.up, 0);
    }
    heads += p.message.starts_with("HEAD");
  }
  EXPECT_EQ(heads, 1u);
  const auto& line = relayed.lines[0];
  EXPECT_EQ(line["head"].get<std::string>().size(), kLineHead);
  EXPECT_EQ(line["hidden"], 512 * 4096 - kLineHead - kLineTail);
  // The last read used 'a' + 511 % 26 = 'r', so the tail's final 4096 bytes are that letter.
  EXPECT_EQ(line["tail"].get<std::string>().substr(kLineTail - 4096), std::string(4096, 'a' + 511 % 26));
  EXPECT_EQ(relayed.lines[1], "next");
}

// What waits to be sent holds up the reads; a cut line waits in bounded memory, so it never does.
TEST(LineModel, HoldsTheBytesOfLinesButNotOfACutLine) {
  FakeClock clock;
  LineModel model(clock, 10ms, false);
  model.feed("x\n");
  model.take();
  model.feed(std::string(200'000, 'y') + "\n" + std::string(1000, 'z'));
  // The finished 200,000-byte line has not been taken yet, so its bytes stay held.
  EXPECT_GE(model.held_bytes(), 200'000u);
  // Another 819,200 bytes extend the unfinished z line, yet held_bytes stays under the bound
  // below.
  for (int i = 0; i < 100; ++i) model.feed(std::string(8192, 'w'));
  EXPECT_LT(model.held_bytes(), kLineHead + kLineTail + 200'000 + 1000 + 16);
}

TEST(LineModel, BatchesABurstAndShowsAnUnfinishedLineAfterAWhile) {
  FakeClock clock;
  LineModel model(clock, 10ms, false);
  // The first feed after quiet is sent at once, as one payload holding both lines.
  model.feed("one\ntwo\n");
  auto first = model.take();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].message, "one\ntwo\n");
  model.feed("three\nfour\nfi");
  model.feed("ve\nsix");
  EXPECT_TRUE(model.take().empty());  // within the pace
  clock.advance(10ms);
  auto burst = model.take();
  ASSERT_EQ(burst.size(), 1u);
  EXPECT_FALSE(burst[0].update);
  EXPECT_EQ(burst[0].message, "three\nfour\nfive\n");  // the unfinished line waits
  // The unfinished "six" shows only once 100ms have passed since the burst was taken: 89ms is too
  // early.
  clock.advance(89ms);
  EXPECT_TRUE(model.take().empty());
  clock.advance(11ms);
  auto partial = model.take();
  ASSERT_EQ(partial.size(), 1u);
  EXPECT_EQ(partial[0].message, "six");
  // "ty" completes "sixty", then CR and "70%" overwrite its first three characters, so the line is
  // resent as an update reading "70%ty".
  model.feed("ty\r70%");
  clock.advance(100ms);
  auto redrawn = model.take();
  ASSERT_EQ(redrawn.size(), 1u);
  EXPECT_TRUE(redrawn[0].update);
  EXPECT_EQ(redrawn[0].message, "70%ty");
  EXPECT_FALSE(model.due());
}

TEST(LineModel, RedrawsTheLinesACursorUpReaches) {
  FakeClock clock;
  // Pace 0 sends at once, and the error flag given here is copied into each payload.
  LineModel model(clock, 0ms, true);
  std::string many;
  for (int i = 0; i < 150; ++i) many += std::to_string(i) + "\n";
  model.feed(many);
  ASSERT_EQ(model.take().size(), 1u);
  model.feed("\x1B[150A\x1B[Jredrawn\n");
  auto redraw = model.take();
  ASSERT_EQ(redraw.size(), 1u);
  EXPECT_TRUE(redraw[0].update);
  EXPECT_TRUE(redraw[0].error);
  // The cursor-up of 150 lines is reported as kRedrawLines lines to redraw.
  EXPECT_EQ(redraw[0].up, static_cast<int>(kRedrawLines));
  EXPECT_EQ(redraw[0].message, "redrawn\n");
}

}  // namespace
}  // namespace korrin::relay
