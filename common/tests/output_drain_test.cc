/*
 * Tests OutputDrain, which reads a child's standard output and standard error so that neither pipe
 * filling up stalls the child, and hands each stream back through its own ByteSource. read_pieces
 * drains a source with a fixed buffer and keeps each read, so tests see both the joined bytes and
 * how they were split.
 */
#include "output_drain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process.h"

namespace {

std::vector<std::string> read_pieces(common::ByteSource& source, std::size_t size) {
  std::vector<std::string> pieces;
  std::string buffer(size, '\0');
  for (;;) {
    auto n = source.read(buffer.data(), buffer.size());
    EXPECT_TRUE(n.ok());
    // A failed read has already been flagged by EXPECT_TRUE above; both a failure and the end stop
    // the loop.
    if (!n || *n == 0) return pieces;
    pieces.push_back(buffer.substr(0, *n));
  }
}

std::string joined(const std::vector<std::string>& pieces) {
  std::string all;
  for (const auto& piece : pieces) all += piece;
  return all;
}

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

  // Output is read to its end before errors are touched, so the drain must take the megabyte of
  // error text off its pipe meanwhile.
  EXPECT_EQ(joined(read_pieces(drain.output(), 8192)), "out\n");
  auto errors = read_pieces(drain.errors(), 8192);
  std::string all = joined(errors);
  // 1048576 bytes of "e" come first, followed by the 4-byte "tail" written after the output.
  EXPECT_EQ(all.size(), 1048576u + 4);
  EXPECT_EQ(all.substr(all.size() - 4), "tail");
  for (const auto& piece : errors) EXPECT_LE(piece.size(), 8192u);
  EXPECT_EQ(*child->wait(), 0);
}

TEST(OutputDrain, HandsOutAHeldPieceInPartsToASmallerReader) {
  auto child = common::Process::start({.program = "sh",
                                       .args = {"-c", "printf abcdef >&2; sleep 0.1; echo out"},
                                       .stdout_mode = common::Stdio::pipe,
                                       .stderr_mode = common::Stdio::pipe});
  ASSERT_TRUE(child.ok()) << child.error();
  common::OutputDrain drain(child->stdout_pipe(), &child->stderr_pipe(), 8192);
  EXPECT_EQ(joined(read_pieces(drain.output(), 8192)), "out\n");
  // "abcdef" was held while the output was read, and a 4-byte buffer gets it in two parts.
  EXPECT_EQ(read_pieces(drain.errors(), 4), (std::vector<std::string>{"abcd", "ef"}));
  (void)child->wait();
}

TEST(OutputDrain, ReadsStandardOutputAloneWhenStandardErrorIsNotPiped) {
  auto child = common::Process::start(
      {.program = "sh", .args = {"-c", "echo out"}, .stdout_mode = common::Stdio::pipe});
  ASSERT_TRUE(child.ok()) << child.error();
  // stderr_pipe is passed even though it was not piped; errors then reaches its end at once.
  common::OutputDrain drain(child->stdout_pipe(), &child->stderr_pipe(), 8192);
  EXPECT_EQ(joined(read_pieces(drain.output(), 8192)), "out\n");
  EXPECT_TRUE(read_pieces(drain.errors(), 8192).empty());
  (void)child->wait();
}

}  // namespace
