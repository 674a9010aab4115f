#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "files/free_space.h"
#include "result.h"
#include "process/output/spill_budget.h"
#include "process/output/spill_file.h"

namespace common {

// The pieces of a stream read ahead of its reader, handed out later as the same pieces in the same
// order: in memory up to a limit, beyond it in a spill file. All holding comes before handing out.
//
// What is held is bounded: every piece costs its bytes and four bytes of framing, and only the
// first pieces up to `head` and the last up to `tail` are kept, a piece on either cut split there.
// When bytes were left out between the two, the line "… {count} bytes left out …" comes between
// them, the head ending in a line feed before it; the count is every byte of the stream that is
// not handed out.
//
// The spill files of all streams together stay within one budget. A stream takes its room from it
// as its file grows: each byte of the head written to disk takes a byte of room for the tail too,
// which starts one block (64 KiB) ahead, and the tail's room grows further as it fills, up to
// `tail` and one block. When the budget has no room for the next block of a stream:
// - a head still growing ends there: it keeps what it held, in memory and on disk;
// - the tail grows no more: it keeps its last bytes that fill the room it has, which is at least
//   the bytes of the head on disk and one block, less the one block that it rotates through;
// - a stream whose head took no room on disk keeps its tail in memory instead: at least the
//   smaller of `in_memory` and `tail`.
// In every case no more than `tail` is kept, and the count of what was left out is exact.
//
// The disk is another limit: a spill file grows only while its file system keeps 5% of its size
// free after the write, and a spill file that cannot be made or written counts as a full disk.
// Either way a head still growing ends there, keeping what it held, and the tail goes on in memory
// as if the budget had given it no room (the last of it on disk is then left out, and counted).
class HeldPieces {
 public:
  // The free space and size of the file system that holds the folder given.
  using SpaceProbe = std::function<Result<FileSystemSpace>(const std::string& folder)>;
  // The share of a file system that a spill file leaves free.
  static constexpr std::uint64_t kKeptFreePercent = 5;
  static SpaceProbe default_space_probe();

  struct Limits {
    // Bytes of the head kept in memory; the rest of the head and the tail go to the spill file,
    // but for a tail without room on disk.
    std::size_t in_memory = std::size_t{1} << 20;
    std::uint64_t head = std::uint64_t{32} << 20;
    std::uint64_t tail = std::uint64_t{32} << 20;
    // Where the spill file is made; the temporary folder when empty.
    std::string spill_folder;
    // Where the spill file's room comes from, shared with the other held streams.
    SpillBudget* budget = &SpillBudget::shared();
    // Asked before the spill file grows; none where the system has no probe.
    SpaceProbe space = default_space_probe();
    // Makes the spill file in the spill folder.
    std::function<Result<SpillFile>(const std::string& folder)> make_spill = SpillFile::create;
  };

  explicit HeldPieces(Limits limits);

  // Holds one piece. Once holding has failed, the piece is dropped: the held failure stands for it.
  void hold(std::string_view piece);
  // Holds the failure that ended the stream; nothing is held after it.
  void hold_failure(std::string failure);

  // Whether there is nothing left to hand out.
  bool empty() const;
  // Hands out the next piece, or as much of it as fits (the rest comes next), then the held
  // failure.
  Result<std::size_t> read(char* buffer, std::size_t size);
  // Whether the failure handed out dropped bytes of the stream because they could not be held.
  bool dropped() const { return dropped_; }

 private:
  // Bytes of the spill file, in the order they are read back.
  struct Segment {
    std::uint64_t offset;
    std::uint64_t size;
  };
  // One write of the tail into its ring: whole framed pieces.
  struct RingBlock {
    std::uint64_t at;  // within the ring
    std::uint64_t size;
    std::uint64_t piece_bytes;  // framing not counted
  };

  void hold_in_head(std::string_view piece);
  void hold_in_tail(std::string_view piece);
  void close_head();
  // Starts the tail's ring after the head, in the room taken for it so far.
  void begin_tail();
  // The tail goes on in memory; what it held on disk is left out.
  void move_ring_to_memory();
  // The disk took no more: the head ends, and the tail is held in memory.
  void refuse_disk();
  // Writes to the spill file, unless that would leave its file system less than its kept share.
  Status spill_write(std::uint64_t offset, const char* data, std::size_t size);
  bool space_allows(std::uint64_t bytes) const;
  // The most the ring ever takes: one block more than the tail.
  std::uint64_t ring_limit() const;
  Status ring_write(std::uint64_t at, const char* data, std::size_t size);
  Status spilled_read_at(std::uint64_t offset, char* out, std::size_t size);
  bool open_file();
  void append_pending(std::string_view piece);
  void write_pending();
  void write_to_ring();
  void finish_holding();
  bool cut() const;
  // Loads the next piece into `current_`; false when no piece is left.
  bool next_piece();
  // The notice of what was left out; the first kept piece of the tail waits behind it.
  void load_notice();
  bool read_spilled_piece(std::string& into);
  // Reads exactly `size` bytes of the spilled stream through `in_`.
  Status read_spilled(char* out, std::size_t size);
  void release_file();
  void fail_to_hold(const std::string& why);

  Limits limits_;
  // Framed pieces (a 32-bit length, then the bytes) in blocks small enough that the allocator
  // neither maps them on their own nor keeps more memory around for good once they are freed.
  std::deque<std::string> memory_;
  std::size_t memory_size_ = 0;
  std::size_t memory_at_ = 0;  // in the first block
  std::uint64_t head_used_ = 0;
  bool spilling_ = false;
  SpillFile file_;
  SpillShare share_;     // the room of the file, taken from the budget
  std::string pending_;  // framed pieces not yet written to the file
  std::uint64_t pending_piece_bytes_ = 0;
  std::uint64_t head_file_end_ = 0;  // the head's bytes in the file come first
  std::uint64_t file_end_ = 0;       // the furthest byte written to the file
  bool disk_refused_ = false;        // no more goes to the disk

  // The tail: once the head is full, the last pieces in a ring of the file after the head.
  bool in_tail_ = false;
  std::uint64_t ring_base_ = 0;
  std::uint64_t ring_size_ = 0;
  std::uint64_t ring_at_ = 0;  // where the next block goes
  std::deque<RingBlock> ring_;
  std::uint64_t ring_used_ = 0;
  std::uint64_t ring_piece_bytes_ = 0;
  std::uint64_t tail_piece_bytes_ = 0;  // every byte that went past the head, kept or not
  std::uint64_t tail_room_ = 0;         // taken for the tail while the head spilled
  bool ring_fixed_ = false;             // the ring grows no more
  bool ring_dropped_ = false;           // blocks have left the ring
  std::string ring_memory_;             // the ring, when the budget had no room for it on disk

  bool finished_ = false;
  std::deque<Segment> segments_;
  std::uint64_t segment_at_ = 0;  // read from the first segment
  std::uint64_t spilled_end_ = 0;
  std::uint64_t spilled_read_ = 0;  // bytes of the spilled stream consumed
  std::string in_;                  // bytes read from the file, not yet consumed
  std::size_t in_at_ = 0;
  bool notice_given_ = false;
  std::optional<std::string> waiting_;  // the first kept piece of the tail, behind the notice

  std::string current_;  // the piece being handed out
  std::size_t current_at_ = 0;
  std::optional<std::string> failure_;
  bool failure_drops_ = false;
  bool dropped_ = false;
};

}  // namespace common
