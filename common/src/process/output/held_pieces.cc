#include "process/output/held_pieces.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "files/known_folders.h"

namespace common {
namespace {

using Length = std::uint32_t;
constexpr std::size_t kFrame = sizeof(Length);
// Bytes of one block of memory, and written to or read from the spill file at once.
constexpr std::size_t kBlock = 64 * 1024;

void append_framed(std::string& to, std::string_view piece) {
  const auto length = static_cast<Length>(piece.size());
  to.append(reinterpret_cast<const char*>(&length), kFrame);
  to.append(piece);
}

}  // namespace

HeldPieces::SpaceProbe HeldPieces::default_space_probe() {
#ifdef _WIN32
  return {};
#else
  return [](const std::string& folder) { return file_system_space(folder); };
#endif
}

HeldPieces::HeldPieces(Limits limits) : limits_(std::move(limits)), share_(*limits_.budget) {
  if (limits_.spill_folder.empty()) limits_.spill_folder = temp_dir();
}

void HeldPieces::hold(std::string_view piece) {
  if (failure_ || piece.empty()) return;
  if (!in_tail_) {
    const std::uint64_t room = limits_.head - head_used_;
    if (kFrame + piece.size() <= room) return hold_in_head(piece);
    // The piece straddles the end of the head: what fits ends the head, the rest begins the tail.
    if (room > kFrame) {
      const std::size_t fits = static_cast<std::size_t>(room - kFrame);
      hold_in_head(piece.substr(0, fits));
      piece.remove_prefix(fits);
    }
    close_head();
    if (failure_) return;
  }
  hold_in_tail(piece);
}

void HeldPieces::hold_failure(std::string failure) {
  if (!failure_) failure_ = std::move(failure);
}

void HeldPieces::hold_in_head(std::string_view piece) {
  const std::size_t framed = kFrame + piece.size();
  head_used_ += framed;
  if (!spilling_ && memory_size_ + framed <= limits_.in_memory) {
    if (memory_.empty() || memory_.back().size() + framed > memory_.back().capacity()) {
      memory_.emplace_back().reserve(std::max(kBlock, framed));
    }
    append_framed(memory_.back(), piece);
    memory_size_ += framed;
    return;
  }
  // Once a piece has gone to the file, every later one follows it there, so the order holds.
  spilling_ = true;
  append_pending(piece);
}

void HeldPieces::close_head() {
  write_pending();
  if (!in_tail_) begin_tail();
}

// One block more than the tail, so that dropping the oldest block always keeps the whole tail.
std::uint64_t HeldPieces::ring_limit() const {
  return limits_.tail + kBlock;
}

void HeldPieces::begin_tail() {
  in_tail_ = true;
  ring_base_ = head_file_end_;
  ring_size_ = tail_room_;
  if (ring_size_ > 0 && !disk_refused_) return;
  // A head that took no room on disk leaves the tail none either: its last bytes are kept in
  // memory, as its first ones were.
  ring_size_ = std::min<std::uint64_t>(limits_.tail, limits_.in_memory) + kBlock;
  ring_memory_.resize(static_cast<std::size_t>(ring_size_));
  ring_fixed_ = true;
}

void HeldPieces::hold_in_tail(std::string_view piece) {
  tail_piece_bytes_ += piece.size();
  // A piece longer than the whole tail keeps only its end.
  if (kFrame + piece.size() > limits_.tail) {
    if (limits_.tail <= kFrame) return;
    piece.remove_prefix(piece.size() - static_cast<std::size_t>(limits_.tail - kFrame));
  }
  append_pending(piece);
}

bool HeldPieces::open_file() {
  if (file_.is_open()) return true;
  if (disk_refused_) return false;
  auto file = limits_.make_spill(limits_.spill_folder);
  if (!file) return false;
  file_ = std::move(file).value();
  return true;
}

void HeldPieces::refuse_disk() {
  disk_refused_ = true;
  if (!in_tail_) {
    // The pieces on their way to the head's file begin the tail.
    tail_piece_bytes_ += pending_piece_bytes_;
    begin_tail();
  } else if (ring_memory_.empty()) {
    move_ring_to_memory();
  }
}

void HeldPieces::move_ring_to_memory() {
  ring_.clear();
  ring_used_ = ring_piece_bytes_ = ring_at_ = 0;
  ring_size_ = std::min<std::uint64_t>(limits_.tail, limits_.in_memory) + kBlock;
  ring_memory_.resize(static_cast<std::size_t>(ring_size_));
  ring_fixed_ = true;
}

bool HeldPieces::space_allows(std::uint64_t bytes) const {
  if (!limits_.space) return true;
  auto space = limits_.space(limits_.spill_folder);
  // Unmeasured: the write itself tells.
  if (!space) return true;
  const std::uint64_t kept = space->size / 100 * kKeptFreePercent;
  return space->free >= kept && space->free - kept >= bytes;
}

Status HeldPieces::spill_write(std::uint64_t offset, const char* data, std::size_t size) {
  const std::uint64_t end = offset + size;
  if (end > file_end_ && !space_allows(end - file_end_)) return Error{"the disk is nearly full"};
  auto written = file_.write_at(offset, data, size);
  if (written) file_end_ = std::max(file_end_, end);
  return written;
}

void HeldPieces::append_pending(std::string_view piece) {
  const bool in_head = !in_tail_;
  if (ring_memory_.empty() && !open_file()) refuse_disk();
  if (pending_.size() + kFrame + piece.size() > kBlock) write_pending();
  if (failure_) return;
  // The budget ended the head while this piece was on its way there: it is the tail's now.
  if (in_head && in_tail_) tail_piece_bytes_ += piece.size();
  if (pending_.capacity() < kBlock) pending_.reserve(kBlock);
  append_framed(pending_, piece);
  pending_piece_bytes_ += piece.size();
}

void HeldPieces::write_pending() {
  if (pending_.empty()) return;
  if (in_tail_) return write_to_ring();
  // The tail's room keeps one block ahead of the head's bytes on disk, up to the ring's limit.
  const std::uint64_t tail_wanted =
      std::min(ring_limit(), head_file_end_ + pending_.size() + kBlock);
  const std::uint64_t twin = tail_wanted > tail_room_ ? tail_wanted - tail_room_ : 0;
  if (!share_.grow(pending_.size() + twin)) {
    // The budget ends the head here; these pieces begin the tail.
    tail_piece_bytes_ += pending_piece_bytes_;
    begin_tail();
    return write_to_ring();
  }
  tail_room_ += twin;
  if (!spill_write(head_file_end_, pending_.data(), pending_.size())) {
    refuse_disk();
    return write_to_ring();
  }
  head_file_end_ += pending_.size();
  pending_.clear();
  pending_piece_bytes_ = 0;
}

void HeldPieces::write_to_ring() {
  const std::uint64_t size = pending_.size();
  // Until blocks leave it, the ring grows with what it holds, as far as the budget gives room.
  if (!ring_fixed_ && ring_used_ + size > ring_size_) {
    const std::uint64_t wanted = std::min(ring_limit(), ring_used_ + size);
    if (wanted > ring_size_ && share_.grow(wanted - ring_size_)) {
      ring_size_ = wanted;
    } else {
      ring_fixed_ = true;
    }
  }
  if (!ring_dropped_) ring_at_ = ring_used_ % ring_size_;
  if (size > ring_size_) {
    // A block larger than the whole ring: neither it nor anything before it can stay.
    ring_.clear();
    ring_used_ = ring_piece_bytes_ = ring_at_ = 0;
    ring_dropped_ = true;
    pending_.clear();
    pending_piece_bytes_ = 0;
    return;
  }
  while (!ring_.empty() && ring_used_ + size > ring_size_) {
    ring_used_ -= ring_.front().size;
    ring_piece_bytes_ -= ring_.front().piece_bytes;
    ring_.pop_front();
    ring_dropped_ = true;
  }
  // A block that reaches the end of the ring goes on at its start.
  const std::uint64_t first = std::min(size, ring_size_ - ring_at_);
  auto written = ring_write(ring_at_, pending_.data(), first);
  if (written && first < size) written = ring_write(0, pending_.data() + first, size - first);
  if (!written) {
    // Only the disk refuses: the ring goes on in memory, where it cannot.
    refuse_disk();
    return write_to_ring();
  }
  ring_.push_back({ring_at_, size, pending_piece_bytes_});
  ring_at_ = (ring_at_ + size) % ring_size_;
  ring_used_ += size;
  ring_piece_bytes_ += pending_piece_bytes_;
  pending_.clear();
  pending_piece_bytes_ = 0;
}

void HeldPieces::fail_to_hold(const std::string& why) {
  failure_ = "Could not hold the output: " + why;
  failure_drops_ = true;
  std::string().swap(pending_);
  pending_piece_bytes_ = 0;
}

Status HeldPieces::ring_write(std::uint64_t at, const char* data, std::size_t size) {
  if (ring_memory_.empty()) return spill_write(ring_base_ + at, data, size);
  std::memcpy(ring_memory_.data() + at, data, size);
  return Ok{};
}

Status HeldPieces::spilled_read_at(std::uint64_t offset, char* out, std::size_t size) {
  // The head's bytes on disk come before the ring, wherever the ring is.
  if (ring_memory_.empty() || offset < ring_base_) return file_.read_at(offset, out, size);
  std::memcpy(out, ring_memory_.data() + (offset - ring_base_), size);
  return Ok{};
}

// Whether bytes were left out between the head and the tail.
bool HeldPieces::cut() const {
  return tail_piece_bytes_ > ring_piece_bytes_ || ring_used_ > limits_.tail;
}

void HeldPieces::finish_holding() {
  finished_ = true;
  write_pending();
  if (head_file_end_ > 0) segments_.push_back({0, head_file_end_});
  for (const auto& block : ring_) {
    const std::uint64_t first = std::min(block.size, ring_size_ - block.at);
    segments_.push_back({ring_base_ + block.at, first});
    if (first < block.size) segments_.push_back({ring_base_, block.size - first});
  }
  for (const auto& segment : segments_) spilled_end_ += segment.size;
  std::string().swap(pending_);
}

bool HeldPieces::empty() const {
  if (!finished_) {
    return memory_.empty() && head_file_end_ == 0 && pending_.empty() && !in_tail_ && !failure_;
  }
  return current_at_ == current_.size() && memory_.empty() && spilled_read_ == spilled_end_ &&
         !waiting_ && (notice_given_ || !cut()) && !failure_;
}

Result<std::size_t> HeldPieces::read(char* buffer, std::size_t size) {
  if (current_at_ == current_.size() && !next_piece()) {
    if (!failure_) return std::size_t{0};
    Error error{std::move(*failure_)};
    failure_.reset();
    dropped_ = failure_drops_;
    return error;
  }
  const std::size_t n = std::min(size, current_.size() - current_at_);
  std::memcpy(buffer, current_.data() + current_at_, n);
  current_at_ += n;
  return n;
}

bool HeldPieces::next_piece() {
  if (!finished_) finish_holding();
  current_.clear();
  current_at_ = 0;
  bool from_head = false;
  if (!memory_.empty()) {
    const std::string& block = memory_.front();
    Length length;
    std::memcpy(&length, block.data() + memory_at_, kFrame);
    current_.assign(block, memory_at_ + kFrame, length);
    memory_at_ += kFrame + length;
    if (memory_at_ == block.size()) {
      memory_.pop_front();
      memory_at_ = 0;
    }
    from_head = true;
  } else if (spilled_read_ < head_file_end_) {
    if (!read_spilled_piece(current_)) return false;
    from_head = true;
  } else if (cut() && !notice_given_) {
    load_notice();
    return !current_.empty() || next_piece();
  } else if (waiting_) {
    current_ = std::move(*waiting_);
    waiting_.reset();
  } else if (spilled_read_ < spilled_end_) {
    if (!read_spilled_piece(current_)) return false;
  } else {
    release_file();
    return false;
  }
  // The head's last line ends before the notice, so that the notice is a line of its own.
  if (from_head && cut() && memory_.empty() && spilled_read_ == head_file_end_ &&
      current_.back() != '\n') {
    current_ += '\n';
  }
  return true;
}

void HeldPieces::load_notice() {
  notice_given_ = true;
  // The ring holds up to a block more than the tail: the oldest pieces beyond it are left out too.
  std::uint64_t skip = ring_used_ > limits_.tail ? ring_used_ - limits_.tail : 0;
  std::uint64_t kept = ring_piece_bytes_;
  std::string piece;
  while (skip > 0 && spilled_read_ < spilled_end_) {
    if (!read_spilled_piece(piece)) {
      current_.clear();
      return;
    }
    const std::uint64_t framed = kFrame + piece.size();
    if (framed <= skip) {
      skip -= framed;
      kept -= piece.size();
      continue;
    }
    // The piece straddles the start of the tail: its end is kept.
    if (piece.size() > skip) {
      waiting_ = piece.substr(static_cast<std::size_t>(skip));
      kept -= skip;
    } else {
      kept -= piece.size();
    }
    skip = 0;
  }
  current_ = "… " + std::to_string(tail_piece_bytes_ - kept) + " bytes left out …\n";
}

bool HeldPieces::read_spilled_piece(std::string& into) {
  Length length = 0;
  Status got = read_spilled(reinterpret_cast<char*>(&length), kFrame);
  if (got) {
    into.resize(length);
    got = read_spilled(into.data(), length);
  }
  if (got) return true;
  into.clear();
  fail_to_hold(got.error());
  // Unreadable: nothing more of the file is handed out.
  spilled_read_ = spilled_end_;
  notice_given_ = true;
  waiting_.reset();
  release_file();
  return false;
}

Status HeldPieces::read_spilled(char* out, std::size_t size) {
  while (size > 0) {
    if (in_at_ == in_.size()) {
      if (segments_.empty()) return Error{"the spill file ended early"};
      const Segment& segment = segments_.front();
      const auto take =
          static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, segment.size - segment_at_));
      in_.resize(take);
      in_at_ = 0;
      if (auto got = spilled_read_at(segment.offset + segment_at_, in_.data(), take); !got) {
        in_.clear();
        return got;
      }
      segment_at_ += take;
      if (segment_at_ == segment.size) {
        segments_.pop_front();
        segment_at_ = 0;
      }
    }
    const std::size_t take = std::min(size, in_.size() - in_at_);
    std::memcpy(out, in_.data() + in_at_, take);
    in_at_ += take;
    spilled_read_ += take;
    out += take;
    size -= take;
  }
  return Ok{};
}

// All read back, or unreadable: the file and its buffers go.
void HeldPieces::release_file() {
  file_ = SpillFile{};
  share_.release();
  std::string().swap(ring_memory_);
  segments_.clear();
  std::string().swap(in_);
  in_at_ = 0;
}

}  // namespace common
