/*
 * Holds a sequence of byte pieces in arrival order and gives them back as one byte stream through
 * read. Each piece is stored behind a 32-bit length, first in 64 KiB memory blocks up to
 * limits_.in_memory. Once that limit is passed, every later piece goes to a spill file through a
 * 64 KiB pending buffer. read drains memory first, then rewinds the file once and reads its pieces
 * back. A kept failure is reported by read once the pieces run out, with dropped_ telling whether
 * pieces were lost to it.
 */
#include "held_pieces.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "known_folders.h"

namespace common {
namespace {

using Length = std::uint32_t;
// Lengths are stored in native byte order and read back only by next_piece and next_spilled_piece.
constexpr std::size_t kFrame = sizeof(Length);
// Bytes of one block of memory, and written to or read from the spill file at once.
constexpr std::size_t kBlock = 64 * 1024;

void append_framed(std::string& to, std::string_view piece) {
  const auto length = static_cast<Length>(piece.size());
  to.append(reinterpret_cast<const char*>(&length), kFrame);
  to.append(piece);
}

}  // namespace

HeldPieces::HeldPieces(Limits limits) : limits_(std::move(limits)) {}

void HeldPieces::hold(std::string_view piece) {
  // Empty pieces are not held. After a failure nothing more is held, since read will report the
  // failure instead.
  if (failure_ || piece.empty()) return;
  const std::size_t framed = kFrame + piece.size();
  if (!spilling_ && memory_size_ + framed <= limits_.in_memory) {
    // A new block is started when the piece would pass the last block's reserved capacity, so
    // appending never reallocates a block. A piece larger than 64 KiB gets a block of its own
    // size.
    if (memory_.empty() || memory_.back().size() + framed > memory_.back().capacity()) {
      memory_.emplace_back().reserve(std::max(kBlock, framed));
    }
    append_framed(memory_.back(), piece);
    memory_size_ += framed;
    return;
  }
  // Once a piece has gone to the file, every later one follows it there, so the order holds.
  spilling_ = true;
  spill(piece);
}

void HeldPieces::hold_failure(std::string failure) {
  if (!failure_) failure_ = std::move(failure);
}

void HeldPieces::spill(std::string_view piece) {
  if (!file_.is_open()) {
    // The spill file is created by the first spilled piece, in the given folder, or in the
    // temporary folder when none is given.
    auto file = SpillFile::create(limits_.spill_folder.empty() ? temp_dir() : limits_.spill_folder);
    if (!file) return fail_to_hold(file.error());
    file_ = std::move(file).value();
  }
  // The pending bytes are written before the buffer would pass 64 KiB. A single piece larger than
  // that still goes into pending_ alone and is written at the next flush.
  if (pending_.size() + kFrame + piece.size() > kBlock) write_pending();
  // write_pending may just have failed and freed the buffer; this piece is then dropped too.
  if (failure_) return;
  if (pending_.capacity() < kBlock) pending_.reserve(kBlock);
  append_framed(pending_, piece);
}

void HeldPieces::write_pending() {
  if (pending_.empty()) return;
  auto written = file_.write(pending_.data(), pending_.size());
  if (!written) return fail_to_hold(written.error());
  spilled_ += pending_.size();
  pending_.clear();
}

void HeldPieces::fail_to_hold(const std::string& why) {
  failure_ = "Could not hold the output: " + why;
  failure_drops_ = true;
  // Swapping with an empty string frees the buffer's memory, which clear would keep.
  std::string().swap(pending_);
}

bool HeldPieces::empty() const {
  // A kept failure makes the holder count as not empty until read has reported it.
  return current_at_ == current_.size() && memory_.empty() && read_back_ == spilled_ &&
         pending_.empty() && !failure_;
}

Result<std::size_t> HeldPieces::read(char* buffer, std::size_t size) {
  // With the current piece used up and no next piece, read answers 0 at the end, or the kept
  // failure once, and 0 after that.
  if (current_at_ == current_.size() && !next_piece()) {
    if (!failure_) return std::size_t{0};
    Error error{std::move(*failure_)};
    failure_.reset();
    dropped_ = failure_drops_;
    return error;
  }
  // A read never crosses from one piece into the next: pieces "ab" and "cde" read with size 10
  // give 2 bytes, then 3.
  const std::size_t n = std::min(size, current_.size() - current_at_);
  std::memcpy(buffer, current_.data() + current_at_, n);
  current_at_ += n;
  return n;
}

bool HeldPieces::next_piece() {
  if (!memory_.empty()) {
    const std::string& block = memory_.front();
    Length length;
    std::memcpy(&length, block.data() + memory_at_, kFrame);
    current_.assign(block, memory_at_ + kFrame, length);
    current_at_ = 0;
    memory_at_ += kFrame + length;
    // At a block's end the block is freed and the offset returns to 0, so memory_at_ always points
    // at a length.
    if (memory_at_ == block.size()) {
      memory_.pop_front();
      memory_at_ = 0;
    }
    return true;
  }
  return file_.is_open() && next_spilled_piece();
}

bool HeldPieces::next_spilled_piece() {
  // Done once, before the first spilled piece is read back. The pending bytes are written so that
  // spilled_ counts every byte, and the file is rewound; if the rewind fails, spilled_ becomes 0
  // and nothing is read back.
  if (!rewound_) {
    rewound_ = true;
    write_pending();
    if (auto at_start = file_.rewind(); !at_start) {
      spilled_ = 0;
      fail_to_hold(at_start.error());
    }
  }
  Length length = 0;
  Status got = Ok{};
  if (read_back_ < spilled_) {
    got = read_spilled(reinterpret_cast<char*>(&length), kFrame);
    if (got) {
      // A piece is read as its 4-byte length, then that many bytes, both through the read-back
      // buffer.
      current_.resize(length);
      got = read_spilled(current_.data(), length);
    }
    if (got) {
      current_at_ = 0;
      return true;
    }
    fail_to_hold(got.error());
  }
  // All read back, or unreadable: the file and its buffer go.
  file_ = SpillFile{};
  std::string().swap(in_);
  in_at_ = 0;
  read_back_ = spilled_;
  current_.clear();
  current_at_ = 0;
  return false;
}

Status HeldPieces::read_spilled(char* out, std::size_t size) {
  while (size > 0) {
    if (in_at_ == in_.size()) {
      // A refill asks for at most 64 KiB and never past the bytes spilled: with 100000 spilled and
      // 65536 read back, the next refill asks for 34464.
      const auto left =
          static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, spilled_ - read_back_));
      in_.resize(left);
      in_at_ = 0;
      auto n = left == 0 ? Result<std::size_t>(std::size_t{0}) : file_.read(in_.data(), left);
      if (!n) return Error{n.error()};
      // A read of 0 before spilled_ bytes have come back means the file holds fewer bytes than
      // were written to it.
      if (*n == 0) return Error{"the spill file ended early"};
      in_.resize(*n);
    }
    const std::size_t take = std::min(size, in_.size() - in_at_);
    std::memcpy(out, in_.data() + in_at_, take);
    in_at_ += take;
    read_back_ += take;
    out += take;
    size -= take;
  }
  return Ok{};
}

}  // namespace common
