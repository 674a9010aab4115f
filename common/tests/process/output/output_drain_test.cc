#include "process/output/output_drain.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <future>
#include <string>
#include <vector>

#include "files/file_descriptor.h"
#include "process/process.h"
#include "support/head_and_tail.h"
#include "support/stream_pieces.h"
#include "support/temp_folder.h"

namespace {

using test_support::joined;
using test_support::numbers;
using test_support::read_pieces;

// A child that fills its error pipe far beyond the pipe's capacity before it writes its output
// would stall a reader that waits for the end of standard output first.
TEST(OutputDrain, HoldsStandardErrorUntilStandardOutputHasEnded) {
  auto child = common::Process::start(
      {.program = "sh",
       .args = {"-c", "head -c 1048576 /dev/zero | tr '\\0' e >&2; echo out; printf tail >&2"},
       .stdout_mode = common::Stdio::pipe,
       .stderr_mode = common::Stdio::pipe});
  ASSERT_TRUE(child.ok()) << child.error();
  common::OutputDrain drain(child->stdout_pipe(), &child->stderr_pipe(), 8192);

  EXPECT_EQ(joined(read_pieces(drain.output(), 8192)), "out\n");
  auto errors = read_pieces(drain.errors(), 8192);
  std::string all = joined(errors);
  EXPECT_EQ(all.size(), 1048576u + 4);
  EXPECT_EQ(all.substr(all.size() - 4), "tail");
  for (const auto& piece : errors) EXPECT_LE(piece.size(), 8192u);
  EXPECT_EQ(*child->wait(), 0);
}

// Past the limit in memory the held pieces go to disk; every byte still comes back once, in order.
TEST(OutputDrain, HoldsMoreStandardErrorThanMemoryKeepsWithoutLosingAByte) {
  auto child = common::Process::start({.program = "sh",
                                       .args = {"-c", "seq 1 400000 >&2; echo out; echo end >&2"},
                                       .stdout_mode = common::Stdio::pipe,
                                       .stderr_mode = common::Stdio::pipe});
  ASSERT_TRUE(child.ok()) << child.error();
  common::OutputDrain drain(child->stdout_pipe(), &child->stderr_pipe(), 8192);
  EXPECT_EQ(joined(read_pieces(drain.output(), 8192)), "out\n");
  const std::string all = joined(read_pieces(drain.errors(), 8192));
  const std::string want = numbers(400000) + "end\n";
  ASSERT_GT(want.size(), 2u << 20);
  EXPECT_EQ(all.size(), want.size());
  EXPECT_TRUE(all == want);  // not EXPECT_EQ: megabytes of difference are no help
  EXPECT_EQ(*child->wait(), 0);
}

// Without a spill file, standard error keeps its first and last bytes in memory with the count of
// what was left out between, and the child is still drained to its end instead of being left
// stalled on a full pipe.
TEST(OutputDrain, WithoutASpillFileStandardErrorKeepsBothEndsInMemoryAndDrainsTheRest) {
  test_support::temp_folder dir;
  test_support::write_file(dir / "not-a-folder", "");
  auto child =
      common::Process::start({.program = "sh",
                              .args = {"-c", "seq 1 200000 >&2; echo out; seq 1 200000 >&2"},
                              .stdout_mode = common::Stdio::pipe,
                              .stderr_mode = common::Stdio::pipe});
  ASSERT_TRUE(child.ok()) << child.error();
  common::OutputDrain drain(child->stdout_pipe(), &child->stderr_pipe(), 8192,
                            {.in_memory = 65536, .spill_folder = dir / "not-a-folder"});
  EXPECT_EQ(joined(read_pieces(drain.output(), 8192)), "out\n");
  const std::string all = joined(read_pieces(drain.errors(), 8192));
  EXPECT_FALSE(drain.errors().dropped_bytes());
  // The head in memory, and the tail in memory with the one block it rotates through.
  test_support::expect_head_notice_tail(all, numbers(200000) + numbers(200000), 2 * 65536);
  EXPECT_EQ(*child->wait(), 0);
}

// Beyond both ends, standard error keeps its first and last bytes with one line between them that
// counts what was left out, however the reads of the pipe fell.
TEST(OutputDrain, KeepsTheFirstAndLastBytesOfAFloodWithTheCountBetween) {
  auto child = common::Process::start({.program = "sh",
                                       .args = {"-c", "seq 1 1000000 >&2; echo out"},
                                       .stdout_mode = common::Stdio::pipe,
                                       .stderr_mode = common::Stdio::pipe});
  ASSERT_TRUE(child.ok()) << child.error();
  common::OutputDrain drain(child->stdout_pipe(), &child->stderr_pipe(), 8192,
                            {.in_memory = 65536, .head = 1 << 20, .tail = 1 << 20});
  EXPECT_EQ(joined(read_pieces(drain.output(), 8192)), "out\n");
  const std::string all = joined(read_pieces(drain.errors(), 8192));
  const std::string want = numbers(1000000);
  test_support::expect_head_notice_tail(all, want, 2u << 20);
  EXPECT_EQ(*child->wait(), 0);
}

// A child that keeps both pipes open, after filling the error pipe, never ends the streams by
// itself: a stop given from another thread ends the read waiting on standard output at once, and
// standard error ends without handing out what was held.
TEST(OutputDrain, AStopEndsBothStreamsAtOnceAndDropsWhatWasHeld) {
  auto child = common::Process::start({.program = "sh",
                                       .args = {"-c", "seq 1 100000 >&2; echo out; exec sleep 300"},
                                       .stdout_mode = common::Stdio::pipe,
                                       .stderr_mode = common::Stdio::pipe});
  ASSERT_TRUE(child.ok()) << child.error();
  common::StopSignal stop;
  common::OutputDrain drain(child->stdout_pipe(), &child->stderr_pipe(), 8192, {}, &stop);
  std::string buffer(8192, '\0');
  auto first = drain.output().read(buffer.data(), buffer.size());
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(buffer.substr(0, *first), "out\n");

  auto waiting = std::async(std::launch::async,
                            [&] { return drain.output().read(buffer.data(), buffer.size()); });
  stop.give();
  auto ended = waiting.get();
  ASSERT_TRUE(ended.ok());
  EXPECT_EQ(*ended, 0u);
  EXPECT_TRUE(read_pieces(drain.errors(), 8192).empty());
  EXPECT_FALSE(child->has_exited());
  ASSERT_TRUE(child->kill_tree().ok());
  (void)child->wait();
}

// Standard error written before standard output ends is held as one piece per read, and that
// piece keeps its bounds: a smaller reader gets it in parts, and what the pipe brings later after.
// Read from the pipe instead, "ef" and "gh" would come as one.
TEST(OutputDrain, HandsOutAHeldPieceInPartsToASmallerReader) {
  int out[2], err[2];
  ASSERT_EQ(::pipe(out), 0);
  ASSERT_EQ(::pipe(err), 0);
  common::PipeReader output(out[0]), errors(err[0]);
  common::FileDescriptor output_writer(out[1]), errors_writer(err[1]);
  ASSERT_EQ(::write(errors_writer.get(), "abcdef", 6), 6);
  ASSERT_EQ(::write(output_writer.get(), "out", 3), 3);
  output_writer.reset();

  common::OutputDrain drain(output, &errors, 8192);
  EXPECT_EQ(joined(read_pieces(drain.output(), 8192)), "out");
  ASSERT_EQ(::write(errors_writer.get(), "gh", 2), 2);
  errors_writer.reset();
  EXPECT_EQ(read_pieces(drain.errors(), 4), (std::vector<std::string>{"abcd", "ef", "gh"}));
}

TEST(OutputDrain, ReadsStandardOutputAloneWhenStandardErrorIsNotPiped) {
  auto child = common::Process::start(
      {.program = "sh", .args = {"-c", "echo out"}, .stdout_mode = common::Stdio::pipe});
  ASSERT_TRUE(child.ok()) << child.error();
  common::OutputDrain drain(child->stdout_pipe(), &child->stderr_pipe(), 8192);
  EXPECT_EQ(joined(read_pieces(drain.output(), 8192)), "out\n");
  EXPECT_TRUE(read_pieces(drain.errors(), 8192).empty());
  (void)child->wait();
}

}  // namespace
