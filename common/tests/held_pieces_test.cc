/*
 * Tests HeldPieces, which keeps held pieces in memory up to in_memory bytes, spills the rest to an
 * unnamed file in spill_folder, and hands them back through read in order. When a failure is held,
 * it comes last. hand_out drains a holder through a fixed-size buffer and keeps each read, so
 * tests check both the bytes and the piece boundaries.
 */
#include "held_pieces.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

using test_support::temp_folder;
using test_support::write_file;

// Pieces of different sizes and bytes, so that a lost, doubled or swapped piece shows.
std::vector<std::string> some_pieces() {
  std::vector<std::string> pieces;
  // The sizes sit just below, at and above the 8192-byte buffer that most tests read with.
  for (std::size_t size : {1, 7, 8192, 300, 4096, 2, 8191, 999}) {
    std::string piece;
    for (std::size_t i = 0; i < size; ++i)
      piece += static_cast<char>('a' + (pieces.size() + i) % 26);
    pieces.push_back(piece);
  }
  return pieces;
}

// Everything handed out through reads of `size`, each read one element; a failure ends it.
struct HandedOut {
  std::vector<std::string> reads;
  std::string failure;
};

HandedOut hand_out(common::HeldPieces& held, std::size_t size) {
  HandedOut out;
  std::string buffer(size, '\0');
  for (;;) {
    auto n = held.read(buffer.data(), buffer.size());
    // An error is the held failure; it ends the stream and must leave the holder empty.
    if (!n) {
      out.failure = n.error();
      EXPECT_TRUE(held.empty());
      return out;
    }
    // Zero bytes with no error is the clean end.
    if (*n == 0) return out;
    out.reads.push_back(buffer.substr(0, *n));
  }
}

TEST(HeldPieces, HandsOutThePiecesAsHeldWhereverTheyWereKept) {
  temp_folder dir;
  const auto pieces = some_pieces();
  struct Case {
    const char* name;
    std::size_t in_memory;
  };
  // 1+7+8192+300 = 8500 fits under 9000, and adding the 4096 piece passes that limit, so the split
  // between memory and spill falls mid-list.
  const Case cases[] = {
      {"all in memory", 1 << 20},
      {"some in memory, the rest spilled", 9000},
      {"all spilled", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    common::HeldPieces held({.in_memory = c.in_memory, .spill_folder = dir.path().string()});
    for (const auto& piece : pieces) held.hold(piece);
    held.hold_failure("Input/output error (os error 5)");
    EXPECT_FALSE(held.empty());
    auto out = hand_out(held, 8192);
    // Each piece comes back as exactly one read, since none is larger than the 8192-byte buffer.
    EXPECT_EQ(out.reads, pieces);
    EXPECT_EQ(out.failure, "Input/output error (os error 5)");
    EXPECT_FALSE(held.dropped());
    // The spill file has no name in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

TEST(HeldPieces, HandsOutAPieceInPartsToASmallerReader) {
  temp_folder dir;
  common::HeldPieces held({.in_memory = 12, .spill_folder = dir.path().string()});
  for (const char* piece : {"abcdef", "ghijk", "lmnopqrs"}) held.hold(piece);
  // A read never crosses a piece boundary: "ef" and "k" are short reads that end their pieces.
  EXPECT_EQ(hand_out(held, 4).reads,
            (std::vector<std::string>{"abcd", "ef", "ghij", "k", "lmno", "pqrs"}));
}

TEST(HeldPieces, KeepsManyPiecesInOrderPastEverySpillBlock) {
  temp_folder dir;
  common::HeldPieces held({.in_memory = 1000, .spill_folder = dir.path().string()});
  std::string all;
  // The total grows far past the 1000 bytes kept in memory, so most pieces go through the spill
  // file.
  for (int i = 0; i < 40000; ++i) {
    std::string piece = std::to_string(i) + (i % 3 == 0 ? "\n" : " ");
    all += piece;
    held.hold(piece);
  }
  std::string joined;
  for (const auto& read : hand_out(held, 8192).reads) joined += read;
  EXPECT_EQ(joined, all);
}

// A spill folder that is no folder fails the same way for root as for anyone else.
TEST(HeldPieces, AFailedSpillHandsOutWhatWasHeldThenAFailureThatDroppedBytes) {
  temp_folder dir;
  write_file(dir / "file", "");
  common::HeldPieces held({.in_memory = 12, .spill_folder = dir / "file"});
  for (const char* piece : {"abc", "def", "ghi", "never"}) held.hold(piece);
  held.hold_failure("a later read error");
  auto out = hand_out(held, 8192);
  // The later read error is replaced by the spill error, and dropped() reports that bytes were
  // lost.
  EXPECT_EQ(out.reads, (std::vector<std::string>{"abc"}));
  EXPECT_EQ(out.failure, "Could not hold the output: Not a directory (os error 20)");
  EXPECT_TRUE(held.dropped());
  char byte;
  // Once the failure has been handed out, further reads give a clean end.
  EXPECT_EQ(*held.read(&byte, 1), 0u);
}

}  // namespace
