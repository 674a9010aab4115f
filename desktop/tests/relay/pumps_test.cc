/*
 * Tests pump_stream by feeding scripted reads from a ScriptedSource into a FakeWindow, then
 * replaying each status payload the window received through a RunLog to get the lines a page would
 * show. The pump helper runs these steps in order: the source hands out reads, the window collects
 * events and JSON payloads, payload_of turns each payload back into a StatusPayload, and the log's
 * snapshot yields the lines. The tests check three things: every event carries the relay's event
 * name and error flag, lines split across reads arrive whole, and read failures end the stream
 * quietly unless they are reported or dropped bytes.
 */
#include "relay/pumps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "relay/run_log.h"
#include "fake_window.h"
#include "scripted_source.h"

namespace korrin::relay {
namespace {

using korrin::testing::FakeWindow;
using korrin::testing::Read;
using korrin::testing::ScriptedSource;

// Missing "up" and "hidden" keys default to zero, so payloads that never set them parse as plain
// appends or replacements.
StatusPayload payload_of(const std::string& json_text) {
  auto json = nlohmann::json::parse(json_text);
  return {json.at("update").get<bool>(), json.at("error").get<bool>(),
          json.at("message").get<std::string>(), json.value("up", 0),
          json.value("hidden", std::uint64_t{0})};
}

// The events a stream became, and the page's lines once they are applied.
struct Pumped {
  std::vector<korrin::testing::SentEvent> events;
  nlohmann::ordered_json lines;
};

Pumped pump(std::vector<Read> reads, const StreamRelay& relay) {
  FakeWindow window;
  ScriptedSource source(std::move(reads));
  pump_stream(source, window, relay, std::chrono::milliseconds(0));
  RunLog log;
  for (const auto& json : window.payloads()) log.apply(payload_of(json));
  return {window.events(), log.snapshot()["lines"]};
}

TEST(Pump, RelaysLinesWholeWithTheStreamsEventAndFlag) {
  std::string stream;
  // 20,000 CRLF-ended lines are cut into 1000-byte reads, which split most lines mid-way.
  // Expecting "line i" whole and without the carriage return proves that the pump joins text
  // across reads and strips the "\r".
  for (int i = 0; i < 20'000; ++i) stream += "line " + std::to_string(i) + "\r\n";
  std::vector<Read> reads;
  for (std::size_t at = 0; at < stream.size(); at += 1000) reads.push_back({stream.substr(at, 1000)});
  reads.push_back({"unended"});

  for (bool error : {false, true}) {
    const Pumped pumped = pump(reads, {.event = "tool-error", .error = error});
    ASSERT_FALSE(pumped.events.empty());
    for (const auto& e : pumped.events) {
      EXPECT_EQ(e.name, "tool-error");
      EXPECT_EQ(e.error, error);
    }
    // The 20,002 lines are the 20,000 numbered ones, then "unended", then an empty last line. The
    // empty line shows that the unended tail was closed with a newline when the stream ended.
    ASSERT_EQ(pumped.lines.size(), 20'002u);
    for (int i = 0; i < 20'000; ++i) ASSERT_EQ(pumped.lines[i], "line " + std::to_string(i));
    EXPECT_EQ(pumped.lines[20'000], "unended");
    EXPECT_EQ(pumped.lines[20'001], "");
  }
}

TEST(Pump, EndsQuietlyAtAReadErrorUnlessTheRunnerReportsIt) {
  const std::vector<Read> reads = {{"half"}, {"", "Input/output error (os error 5)"}, {"never\n"}};
  // Unreported, the error read just ends the stream. "never\n" is not relayed, and "half" is
  // closed, which leaves an empty last line.
  EXPECT_EQ(pump(reads, {.event = "s"}).lines, (nlohmann::ordered_json{"half", ""}));

  const Pumped reported = pump(reads, {.event = "s", .report_read_errors = true});
  ASSERT_FALSE(reported.events.empty());
  EXPECT_EQ(reported.events.back().message, "Error: Input/output error (os error 5)");
  EXPECT_EQ(reported.lines,
            (nlohmann::ordered_json{"half", "Error: Input/output error (os error 5)"}));

  // Output that could not be held is never lost in silence.
  const std::vector<Read> dropping = {{"kept\n"},
                                      {"", "Could not hold the output: disk full", true}};
  // The third Read field marks the failure as having dropped bytes. That failure is shown as an
  // error line even without report_read_errors, and the last event carries the relay's error flag.
  const Pumped dropped = pump(dropping, {.event = "s", .error = true});
  EXPECT_EQ(dropped.lines,
            (nlohmann::ordered_json{"kept", "Error: Could not hold the output: disk full"}));
  EXPECT_TRUE(dropped.events.back().error);
}

}  // namespace
}  // namespace korrin::relay
