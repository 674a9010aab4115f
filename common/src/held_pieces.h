#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "result.h"
#include "spill_file.h"

namespace common {

// The pieces of a stream read ahead of its reader, handed out later as the same pieces in the same
// order: in memory up to a limit, beyond it in a spill file. All holding comes before handing out.
class HeldPieces {
 public:
  struct Limits {
    // Bytes kept in memory, four bytes of framing per piece included.
    std::size_t in_memory = std::size_t{1} << 20;
    // Where the spill file is made; the temporary folder when empty.
    std::string spill_folder;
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
  void spill(std::string_view piece);
  void write_pending();
  // Loads the next piece into `current_`; false when no piece is left.
  bool next_piece();
  bool next_spilled_piece();
  // Reads exactly `size` bytes of the spill file through `in_`.
  Status read_spilled(char* out, std::size_t size);
  void fail_to_hold(const std::string& why);

  Limits limits_;
  // Framed pieces (a 32-bit length, then the bytes) in blocks small enough that the allocator
  // neither maps them on their own nor keeps more memory around for good once they are freed.
  std::deque<std::string> memory_;
  std::size_t memory_size_ = 0;
  std::size_t memory_at_ = 0;  // in the first block
  bool spilling_ = false;
  SpillFile file_;
  std::string pending_;        // framed pieces not yet written to the file
  std::uint64_t spilled_ = 0;  // bytes of whole pieces in the file
  bool rewound_ = false;
  std::uint64_t read_back_ = 0;  // bytes of the file consumed
  std::string in_;               // bytes read from the file, not yet consumed
  std::size_t in_at_ = 0;
  std::string current_;  // the piece being handed out
  std::size_t current_at_ = 0;
  std::optional<std::string> failure_;
  bool failure_drops_ = false;
  bool dropped_ = false;
};

}  // namespace common
