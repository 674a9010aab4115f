/*
 * Tests RunLog, which applies StatusPayloads the way the page does. Appends continue the current
 * line. Replacements overwrite the current line and `up` lines above it. Tail payloads refill a
 * long line that was cut into a head, a hidden count and a tail. The table of cases compares whole
 * snapshots, each holding a dropped count and the lines. Two further tests check that a long
 * appended line is cut, and that the oldest lines are dropped in blocks by count and by bytes.
 */
#include "relay/run_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "relay/long_line.h"

namespace korrin::relay {
namespace {

using Json = nlohmann::ordered_json;

// The fields are update, error and message, in that order. update false makes the message an
// append to the current line.
StatusPayload append(std::string message) { return {false, false, std::move(message)}; }
// update true makes the message replace the current line plus `up` lines above it.
StatusPayload replace(std::string message, int up = 0) {
  return {true, false, std::move(message), up};
}
// A replacement that also carries a hidden count, which refills a cut line with a new tail.
StatusPayload tail(std::string message, std::uint64_t hidden) {
  return {true, false, std::move(message), 0, hidden};
}

struct Case {
  const char* name;
  // Passed to RunLog's constructor. The last three cases show how it changes what a replacement
  // removes.
  bool deploying_rule;
  std::vector<StatusPayload> payloads;
  Json want;
};

TEST(RunLog, AppliesPayloadsAsThePageDoes) {
  // A head exactly kLineHead long fills a cut line's head. Appending it followed by more text
  // therefore leaves a cut line, which the tail payload then updates.
  const std::string long_head(kLineHead, 'h');
  const std::vector<Case> cases = {
      {"appends continue the current line", false,
       {append("a"), append("b\nc"), append("\n")}, {"ab", "c", ""}},
      {"a replacement takes the current line", false,
       {append("one\n50%"), replace("70%")}, {"one", "70%"}},
      {"and up lines above it", false,
       {append("keep\nx\ny\nz"), replace("X\nY\nZ", 2)}, {"keep", "X", "Y", "Z"}},
      {"more lines up than there are", false, {append("a\nb"), replace("c\n", 5)}, {"c", ""}},
      {"a cut line keeps the head the page holds", false,
       {append("before\n" + long_head + "more"), tail("the tail\nafter\n", 42)},
       {"before", {{"head", long_head}, {"hidden", 42}, {"tail", "the tail"}}, "after", ""}},
      {"a cut line's tail is replaced by the next", false,
       {append(long_head), tail("t1", 5), tail("t2", 9)},
       {{{"head", long_head}, {"hidden", 9}, {"tail", "t2"}}}},
      {"the exporter replaces from its last Deploying line", true,
       {append("X\nDeploying a\nstep\n"), replace("Deploying b\n")}, {"X", "Deploying b", ""}},
      {"without one, the last token goes", true,
       {append("one\n"), replace("two\n")}, {"onetwo", ""}},
      {"a Deploying split between two appends counts", true,
       {append("X\nDeplo"), append("ying a\nz"), replace("new")}, {"X", "new"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunLog log(c.deploying_rule);
    for (const auto& p : c.payloads) log.apply(p);
    // Every case expects dropped 0, since none comes near the log's limits.
    EXPECT_EQ(log.snapshot(), (Json{{"dropped", 0}, {"lines", c.want}}));
  }
}

TEST(RunLog, CutsALongLineAppendedWhole) {
  RunLog log;
  // kLineHead + kLineTail + 3 characters: the head and the tail keep their full sizes, and the 3
  // characters between them count as hidden.
  log.apply(append(std::string(kLineHead + kLineTail + 3, 'x')));
  const Json line = log.snapshot()["lines"][0];
  EXPECT_EQ(line["head"].get<std::string>().size(), kLineHead);
  EXPECT_EQ(line["hidden"], 3);
  EXPECT_EQ(line["tail"].get<std::string>().size(), kLineTail);
}

TEST(RunLog, DropsTheOldestLinesInBlocks) {
  RunLog log;
  std::string many;
  // 100,500 newline-ended lines plus the empty line after the last newline make 100,501. One block
  // of 1,000 is dropped, which leaves 99,501 lines starting at "1000".
  for (int i = 0; i < 100'500; ++i) many += std::to_string(i) + "\n";
  log.apply(append(many));
  Json snapshot = log.snapshot();
  EXPECT_EQ(snapshot["dropped"], 1'000);
  EXPECT_EQ(snapshot["lines"].size(), 99'501u);
  EXPECT_EQ(snapshot["lines"][0], "1000");

  // Long lines are bounded by bytes too.
  RunLog wide;
  // "é" takes two UTF-8 bytes. Each line is kLineHead + kLineTail characters, so it is not cut,
  // yet it is twice that in bytes. 300 such lines stay far under the line count limit, so any drop
  // here comes from the byte bound checked below.
  const std::string e_acute = "\xC3\xA9";
  std::string line;
  for (std::size_t i = 0; i < kLineHead + kLineTail; ++i) line += e_acute;
  for (int i = 0; i < 300; ++i) wide.apply(append(line + "\n"));
  snapshot = wide.snapshot();
  EXPECT_GT(snapshot["dropped"], 0);
  EXPECT_LE(snapshot.dump().size(), RunLog::kMaxBytes);
}

}  // namespace
}  // namespace korrin::relay
