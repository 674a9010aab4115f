/*
 * Windows tests for OutputDrain over a child whose standard error floods before its standard
 * output says anything. Both tests read standard output to its end first and then standard error,
 * each in 8192-byte pieces, so the drain must hold the whole flood meanwhile.
 */
#include "process/output/output_drain.h"

#include <gtest/gtest.h>

#include "../support/head_and_tail.h"
#include "../support/stream_pieces.h"
#include "process/process.h"
#include "windows_support.h"

namespace {

using test_support::joined;
using test_support::numbers;
using test_support::read_pieces;

common::Result<common::Process> errors_first(int last) {
  return common::Process::start({.program = windows_test::stand_in_tool(),
                                 .args = {"--errors-first", std::to_string(last)},
                                 .stdout_mode = common::Stdio::pipe,
                                 .stderr_mode = common::Stdio::pipe});
}

// Far more standard error than a pipe and the memory limit hold, written before standard output:
// nothing stalls, and every byte comes back once, in order, after standard output.
TEST(Win32OutputDrain, HoldsStandardErrorInMemoryAndOnDiskUntilStandardOutputHasEnded) {
  auto child = errors_first(400000);
  ASSERT_TRUE(child.ok()) << child.error();
  common::OutputDrain drain(child->stdout_pipe(), &child->stderr_pipe(), 8192);
  EXPECT_EQ(joined(read_pieces(drain.output(), 8192)), "out\n");
  const std::string all = joined(read_pieces(drain.errors(), 8192));
  const std::string want = numbers(400000);
  // This guards the premise: 400000 numbered lines take about 2.69 MB, which is more than 2 MiB.
  ASSERT_GT(want.size(), 2u << 20);
  EXPECT_EQ(all.size(), want.size());
  // EXPECT_TRUE is used rather than EXPECT_EQ, so a mismatch does not print megabytes of text.
  EXPECT_TRUE(all == want);
  EXPECT_EQ(*child->wait(), 0);
}

TEST(Win32OutputDrain, KeepsTheFirstAndLastBytesOfAFloodWithTheCountBetween) {
  auto child = errors_first(1000000);
  ASSERT_TRUE(child.ok()) << child.error();
  common::OutputDrain drain(child->stdout_pipe(), &child->stderr_pipe(), 8192,
                            {.in_memory = 65536, .head = 1 << 20, .tail = 1 << 20});
  EXPECT_EQ(joined(read_pieces(drain.output(), 8192)), "out\n");
  test_support::expect_head_notice_tail(joined(read_pieces(drain.errors(), 8192)), numbers(1000000),
                                        2u << 20);
  EXPECT_EQ(*child->wait(), 0);
}

}  // namespace
