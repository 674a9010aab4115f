#include "process/output/held_pieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

#ifndef _WIN32
#include <fcntl.h>
#endif

namespace {

using test_support::temp_folder;
using test_support::write_file;

// Pieces of different sizes and bytes, so that a lost, doubled or swapped piece shows.
std::vector<std::string> some_pieces() {
  std::vector<std::string> pieces;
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
    if (!n) {
      out.failure = n.error();
      EXPECT_TRUE(held.empty());
      return out;
    }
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
  EXPECT_EQ(hand_out(held, 4).reads,
            (std::vector<std::string>{"abcd", "ef", "ghij", "k", "lmno", "pqrs"}));
}

TEST(HeldPieces, KeepsManyPiecesInOrderPastEverySpillBlock) {
  temp_folder dir;
  common::HeldPieces held({.in_memory = 1000, .spill_folder = dir.path().string()});
  std::string all;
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
TEST(HeldPieces, ASpillFileThatCannotBeMadeKeepsTheStreamInMemory) {
  temp_folder dir;
  write_file(dir / "file", "");
  common::HeldPieces held({.in_memory = 12, .spill_folder = dir / "file"});
  for (const char* piece : {"abc", "def", "ghi", "last"}) held.hold(piece);
  held.hold_failure("a later read error");
  auto out = hand_out(held, 8192);
  EXPECT_EQ(out.reads, (std::vector<std::string>{"abc", "def", "ghi", "last"}));
  EXPECT_EQ(out.failure, "a later read error");
  EXPECT_FALSE(held.dropped());
}

// Pieces of `size` bytes, each of its own letters, so that a piece out of place shows.
std::vector<std::string> lettered(int count, std::size_t size) {
  std::vector<std::string> pieces;
  for (int i = 0; i < count; ++i) {
    std::string piece;
    for (std::size_t j = 0; j < size; ++j) piece += static_cast<char>('a' + (i + j) % 26);
    pieces.push_back(piece);
  }
  return pieces;
}

std::string notice(std::uint64_t left_out) {
  return "… " + std::to_string(left_out) + " bytes left out …\n";
}

// Each piece costs its bytes and four of framing: head 100 and tail 100 keep five pieces of 16
// bytes at either end, or three pieces of 26 and six bytes of the fourth.
TEST(HeldPieces, KeepsTheHeadAndTheTailWithTheCountOfWhatWasLeftOutBetween) {
  temp_folder dir;
  using Reads = std::vector<std::string>;
  const auto p16 = lettered(30, 16);
  const auto p26 = lettered(20, 26);
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    Reads want;
  };
  const Case cases[] = {
      {"whole pieces at both ends",
       p16,
       {p16[0], p16[1], p16[2], p16[3], p16[4] + "\n", notice(20 * 16), p16[25], p16[26], p16[27],
        p16[28], p16[29]}},
      {"pieces straddle both cuts",
       p26,
       {p26[0], p26[1], p26[2], p26[3].substr(0, 6) + "\n", notice(20 * 26 - 2 * (3 * 26 + 6)),
        p26[16].substr(20), p26[17], p26[18], p26[19]}},
      {"exactly what fits: nothing left out", Reads(p16.begin(), p16.begin() + 10),
       Reads(p16.begin(), p16.begin() + 10)},
      {"one piece more than fits",
       Reads(p16.begin(), p16.begin() + 11),
       {p16[0], p16[1], p16[2], p16[3], p16[4] + "\n", notice(16), p16[6], p16[7], p16[8], p16[9],
        p16[10]}},
      {"a head ending in a line feed gets none more",
       {std::string(94, 'h') + "\n", std::string(96, 'g'), std::string(96, 't')},
       {std::string(94, 'h') + "\n", notice(96), std::string(96, 't')}},
      {"a piece longer than both ends keeps its start and its end",
       {"head", std::string(250, 'x') + "end"},
       {"head", std::string(88, 'x') + "\n", notice(165 - 96), std::string(93, 'x') + "end"}},
  };
  for (const auto& c : cases) {
    for (std::size_t in_memory : {std::size_t{0}, std::size_t{60}, std::size_t{1000}}) {
      SCOPED_TRACE(std::string(c.name) + ", in memory " + std::to_string(in_memory));
      common::HeldPieces held(
          {.in_memory = in_memory, .head = 100, .tail = 100, .spill_folder = dir.path().string()});
      for (const auto& piece : c.pieces) held.hold(piece);
      held.hold_failure("a later read error");
      auto out = hand_out(held, 8192);
      EXPECT_EQ(out.reads, c.want);
      EXPECT_EQ(out.failure, "a later read error");
    }
  }
  common::HeldPieces small({.head = 10, .tail = 12, .spill_folder = dir.path().string()});
  for (const auto& piece :
       {std::string("abcdefghij"), std::string(30, 'y'), std::string("0123456789")}) {
    small.hold(piece);
  }
  EXPECT_EQ(hand_out(small, 8192).reads,
            (std::vector<std::string>{"abcdef\n", notice(4 + 30 + 2), "23456789"}));
}

std::uint64_t fnv1a(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// A flood far beyond both ends, in pieces of every size up to a pipe read, spilled and wrapped
// round the tail's ring many times: the first and the last bytes arrive whole, in order.
TEST(HeldPieces, AFloodKeepsItsFirstAndLastBytesInOrder) {
  temp_folder dir;
  constexpr std::uint64_t kHead = 1 << 20;
  constexpr std::uint64_t kTail = (1 << 20) + 12345;
  common::HeldPieces held(
      {.in_memory = 64 * 1024, .head = kHead, .tail = kTail, .spill_folder = dir.path().string()});
  std::vector<std::string> pieces;
  std::uint64_t total = 0;
  for (std::uint32_t i = 0; total < (24u << 20); ++i) {
    std::string piece = std::to_string(i) + ":";
    piece.resize(std::max<std::size_t>(piece.size(), 1 + (i * 7919u) % 8192),
                 static_cast<char>('A' + i % 58));
    total += piece.size();
    held.hold(piece);
    pieces.push_back(std::move(piece));
  }

  // The two ends by the same costs, counted from either end of the stream.
  std::string head;
  std::uint64_t used = 0;
  std::size_t i = 0;
  for (; used + 4 + pieces[i].size() <= kHead; ++i) {
    head += pieces[i];
    used += 4 + pieces[i].size();
  }
  if (kHead - used > 4) {
    const std::size_t fits = kHead - used - 4;
    head += pieces[i].substr(0, fits);
    pieces[i].erase(0, fits);
  }
  std::string tail;
  used = 0;
  std::size_t j = pieces.size();
  for (; used + 4 + pieces[j - 1].size() <= kTail; --j) {
    tail.insert(0, pieces[j - 1]);
    used += 4 + pieces[j - 1].size();
  }
  if (kTail - used > 4)
    tail.insert(0, pieces[j - 1].substr(pieces[j - 1].size() - (kTail - used - 4)));
  std::uint64_t after_head = 0;
  for (std::size_t k = i; k < pieces.size(); ++k) after_head += pieces[k].size();
  const std::string want = head + "\n" + notice(after_head - tail.size()) + tail;

  std::string got;
  for (const auto& read : hand_out(held, 8192).reads) got += read;
  EXPECT_EQ(got.size(), want.size());
  EXPECT_EQ(fnv1a(got), fnv1a(want));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace

// Bytes of the spill files this process holds open in `folder`, as the system counts them.
std::uint64_t spill_file_bytes(const std::string& folder) {
  std::uint64_t bytes = 0;
  std::error_code error;
#ifdef _WIN32
  // Windows names them in the folder until they are closed.
  for (const auto& file : std::filesystem::directory_iterator(folder)) {
    const auto size = std::filesystem::file_size(file.path(), error);
    if (!error) bytes += size;
  }
#else
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    const auto target = std::filesystem::read_symlink(fd.path(), error);
    if (error || !target.string().starts_with(folder + "/")) continue;
    const auto size = std::filesystem::file_size(fd.path(), error);
    if (!error) bytes += size;
  }
#endif
  return bytes;
}

// Streams of pieces that cost 1 KiB each with their framing, 64 to a spill block, held with 64 KiB
// in memory and 256 KiB at either end, share budgets of a few blocks. A stream's ends are counted
// in pieces.
TEST(HeldPieces, StreamsShareOneBudgetForTheirSpillFiles) {
  constexpr std::uint64_t kPiece = 1020;
  constexpr std::uint64_t kBlockBytes = 64 * 1024;
  constexpr std::uint64_t kPieces = 2048;
  struct Kept {
    std::uint64_t head;
    std::uint64_t tail;
  };
  struct Case {
    const char* name;
    std::uint64_t budget_blocks;
    bool in_step;  // the streams take turns piece by piece; else one after the other
    std::vector<Kept> want;
  };
  const Case cases[] = {
      {"room for all: each keeps both ends whole", 64, false, {{256, 256}, {256, 256}}},
      {"in step until the room is gone: the first to ask gets the next block",
       8,
       true,
       {{192, 192}, {128, 128}}},
      // The first takes a block for its head on disk and two for its tail, then finds no room for
      // its head's second block but one for its tail's third. No later stream finds the three
      // blocks it would need, and each keeps its ends in memory.
      {"one after the other: the later ones keep their ends in memory",
       4,
       false,
       {{128, 192}, {64, 128}, {64, 128}}},
      {"no room at all", 0, false, {{64, 128}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp_folder dir;
    common::SpillBudget budget(c.budget_blocks * kBlockBytes);
    std::vector<common::HeldPieces> streams;
    for (std::size_t i = 0; i < c.want.size(); ++i) {
      streams.emplace_back(common::HeldPieces::Limits{.in_memory = kBlockBytes,
                                                      .head = 4 * kBlockBytes,
                                                      .tail = 4 * kBlockBytes,
                                                      .spill_folder = dir.path().string(),
                                                      .budget = &budget});
    }
    auto piece = [](std::size_t stream, std::uint64_t i) {
      std::string text = std::to_string(stream) + "/" + std::to_string(i) + ":";
      text.resize(kPiece, static_cast<char>('a' + i % 26));
      return text;
    };
    std::uint64_t most_used = 0;
    std::uint64_t most_on_disk = 0;
    auto hold = [&](std::size_t stream, std::uint64_t i) {
      streams[stream].hold(piece(stream, i));
      most_used = std::max(most_used, budget.used());
      if (i % 64 == 0) most_on_disk = std::max(most_on_disk, spill_file_bytes(dir.path().string()));
    };
    if (c.in_step) {
      for (std::uint64_t i = 0; i < kPieces; ++i)
        for (std::size_t s = 0; s < streams.size(); ++s) hold(s, i);
    } else {
      for (std::size_t s = 0; s < streams.size(); ++s)
        for (std::uint64_t i = 0; i < kPieces; ++i) hold(s, i);
    }
    EXPECT_LE(most_used, budget.total());
    EXPECT_LE(most_on_disk, budget.total());

    for (std::size_t s = 0; s < streams.size(); ++s) {
      SCOPED_TRACE("stream " + std::to_string(s));
      const Kept& kept = c.want[s];
      std::string want;
      for (std::uint64_t i = 0; i < kept.head; ++i) want += piece(s, i);
      want += "\n" + notice((kPieces - kept.head - kept.tail) * kPiece);
      for (std::uint64_t i = kPieces - kept.tail; i < kPieces; ++i) want += piece(s, i);
      std::string got;
      for (const auto& read : hand_out(streams[s], 8192).reads) got += read;
      EXPECT_EQ(got.size(), want.size());
      EXPECT_TRUE(got == want);
    }
    EXPECT_EQ(budget.used(), 0u) << "every stream read out gives its room back";
  }
}

namespace {

// What a stream handed out: its first bytes, the count of those left out, and its last bytes.
struct Ends {
  std::string head;
  std::uint64_t left_out = 0;
  std::string tail;
};

Ends ends_of(const std::string& out) {
  static const std::string kOpen = "… ";
  static const std::string kClose = " bytes left out …\n";
  const auto open = out.find(kOpen);
  if (open == std::string::npos) return {out, 0, ""};
  const auto close = out.find(kClose, open);
  return {out.substr(0, open), std::stoull(out.substr(open + kOpen.size(), close - open)),
          out.substr(close + kClose.size())};
}

}  // namespace

// However the disk refuses (too little room left on it, or a write that fails), a stream keeps
// its first bytes and its last ones, and says exactly how many it left out between them.
TEST(HeldPieces, AFullDiskKeepsBothEndsAndCountsWhatWasLeftOut) {
  constexpr std::uint64_t kBlockBytes = 64 * 1024;
  constexpr std::uint64_t kDisk = 100 * kBlockBytes;
  constexpr std::uint64_t kKept = kDisk / 100 * common::HeldPieces::kKeptFreePercent;
  std::string stream;
  std::vector<std::string> lines;
  for (int i = 0; stream.size() < 3 * (1u << 20); ++i) {
    lines.push_back("line " + std::to_string(i) + std::string(i % 97, '.') + "\n");
    stream += lines.back();
  }
  struct Case {
    const char* name;
    std::uint64_t room;  // on the disk, beyond the share kept free
    bool full_device;
    std::uint64_t want_on_disk;  // at most
  };
  const Case cases[] = {
      {"only the kept share is free", 0, false, 0},
      {"the disk fills while the head spills", 3 * kBlockBytes, false, 3 * kBlockBytes},
      {"the disk fills while the tail spills", 20 * kBlockBytes, false, 20 * kBlockBytes},
#ifndef _WIN32
      {"every write fails with ENOSPC", kDisk, true, 0},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp_folder dir;
    const std::string folder = dir.path().string();
    std::uint64_t most_on_disk = 0;
    common::HeldPieces::Limits limits{.in_memory = 4 * kBlockBytes,
                                      .head = 16 * kBlockBytes,
                                      .tail = 16 * kBlockBytes,
                                      .spill_folder = folder};
    // A disk of its own, which only the spill file fills.
    limits.space = [&](const std::string& asked) -> common::Result<common::FileSystemSpace> {
      EXPECT_EQ(asked, folder);
      const std::uint64_t used = spill_file_bytes(folder);
      most_on_disk = std::max(most_on_disk, used);
      const std::uint64_t free = kKept + c.room;
      return common::FileSystemSpace{free > used ? free - used : 0, kDisk};
    };
#ifndef _WIN32
    if (c.full_device) {
      limits.make_spill = [](const std::string&) -> common::Result<common::SpillFile> {
        return common::SpillFile::adopt(::open("/dev/full", O_RDWR | O_CLOEXEC));
      };
    }
#endif
    common::HeldPieces held(std::move(limits));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      held.hold(lines[i]);
      if (i % 64 == 0) most_on_disk = std::max(most_on_disk, spill_file_bytes(folder));
    }
    held.hold_failure("end");
    const auto out = hand_out(held, 8192);
    EXPECT_EQ(out.failure, "end");
    EXPECT_FALSE(held.dropped());
    std::string joined;
    for (const auto& read : out.reads) joined += read;
    Ends ends = ends_of(joined);
    // A head cut inside a line ends in a line feed of its own before the notice.
    if (!stream.starts_with(ends.head) && ends.head.ends_with('\n')) ends.head.pop_back();
    EXPECT_GE(ends.head.size(), 3 * kBlockBytes);
    EXPECT_GE(ends.tail.size(), 3 * kBlockBytes);
    EXPECT_EQ(ends.head.size() + ends.left_out + ends.tail.size(), stream.size());
    EXPECT_TRUE(stream.starts_with(ends.head));
    EXPECT_TRUE(stream.ends_with(ends.tail));
    EXPECT_LE(most_on_disk, c.want_on_disk);
  }
}
