#include "relay/line_model.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "relay/long_line.h"
#include "text/utf8.h"

namespace korrin::relay {
namespace {

constexpr std::size_t kNowhere = std::numeric_limits<std::size_t>::max();
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
// Escape parameters beyond this are ignored: no sequence this model applies needs more.
constexpr std::size_t kParameterLimit = 32;
// Texts of rows gone kept for new ones: a line costs no allocation of its own.
constexpr std::size_t kSpareRows = 512;
constexpr std::size_t kSpareCapacity = 1024;

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
bool is_printable_ascii(char c) { return c >= 0x20 && c < 0x7F; }

// The length of the run of printable ASCII that starts at `at`, eight bytes a step.
std::size_t printable_ascii_run(std::string_view text, std::size_t at) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
  const std::size_t start = at;
#ifdef __SSE2__
  const __m128i space = _mm_set1_epi8(0x20);
  const __m128i del = _mm_set1_epi8(0x7F);
  while (text.size() - at >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    // Signed, every non-ASCII byte is below the space too.
    const __m128i stop = _mm_or_si128(_mm_cmplt_epi8(bytes, space), _mm_cmpeq_epi8(bytes, del));
    if (const int mask = _mm_movemask_epi8(stop); mask != 0) {
      return at + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask))) - start;
    }
    at += 16;
  }
#endif
  while (text.size() - at >= 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    // A byte below 0x20, or above 0x7E (0x7F and every non-ASCII byte).
    const std::uint64_t below = (word - kOnes * 0x20) & ~word & kHighs;
    const std::uint64_t above = ((word + kOnes) | word) & kHighs;
    if ((below | above) != 0) {
      // The lowest flagged byte is the first that is not printable: flags above it may be false.
      return at + static_cast<std::size_t>(std::countr_zero(below | above)) / 8 - start;
    }
    at += 8;
  }
  while (at < text.size() && is_printable_ascii(text[at])) ++at;
  return at - start;
}

std::size_t characters_before(std::string_view text, std::size_t end) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < end && at < text.size(); ++at) count += !is_continuation(text[at]);
  return count;
}

// The byte where character `index` begins, or the end of the text.
std::size_t byte_of_character(std::string_view text, std::size_t index) {
  std::size_t at = 0;
  for (std::size_t seen = 0; at < text.size(); ++at) {
    if (!is_continuation(text[at]) && seen++ == index) return at;
  }
  return text.size();
}

}  // namespace

LineModel::LineModel(const Clock& clock, std::chrono::milliseconds pace, bool error,
                     std::chrono::milliseconds partial_delay)
    : clock_(clock), pace_(pace), partial_delay_(partial_delay), error_(error) {}

void LineModel::feed(std::string_view bytes) {
  fed_at_ = clock_.now();
  std::string joined;
  if (!held_.empty()) {
    joined = std::move(held_);
    held_.clear();
    joined.append(bytes);
    bytes = joined;
  }
  const std::size_t unfinished = common::utf8::unfinished_tail(bytes);
  held_.assign(bytes.substr(bytes.size() - unfinished));
  feed_text(bytes.substr(0, bytes.size() - unfinished));
}

void LineModel::finish() {
  fed_at_ = clock_.now();
  if (!held_.empty()) {
    std::string rest = common::utf8::to_valid(held_);
    held_.clear();
    feed_text(rest);
  }
  escape_ = Escape::none;
  const Row& last = rows_.back();
  if (!last.text.empty() || last.cut) {
    row_ = bottom();
    col_ = last.text.size();
    rewound_ = false;
    new_line();
  }
}

void LineModel::feed_text(std::string_view bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const char c = bytes[at];
    // A byte that cannot belong to the sequence begun ends it and counts as text.
    if (escape_ != Escape::none && escape_byte(c)) {
      ++at;
      continue;
    }
    if (is_printable_ascii(c) || static_cast<unsigned char>(c) >= 0x80) {
      const std::size_t end = write_run(bytes, at);
      if (end > at) {
        at = end;
        continue;
      }
      write(kReplacement, 1);
      at += common::utf8::decode(bytes, at).length;
    } else if (c == '\x1B') {
      const std::size_t end = run_whole_csi(bytes, at);
      if (end > at) {
        at = end;
        continue;
      }
      escape_ = Escape::start;
      ++at;
    } else {
      control(c);
      ++at;
    }
  }
}

void LineModel::control(char c) {
  switch (c) {
    case '\n':
      new_line();
      break;
    case '\r':
      if (cursor_row().cut) {
        rewound_ = true;
      } else {
        col_ = 0;
      }
      break;
    case '\b':
      if (!cursor_row().cut && col_ > 0) {
        do --col_;
        while (col_ > 0 && is_continuation(cursor_row().text[col_]));
      }
      break;
    case '\t':
      write("\t", 1);
      break;
    default:
      break;  // NUL, bell and the rest are not shown
  }
}

bool LineModel::escape_byte(char c) {
  const auto b = static_cast<unsigned char>(c);
  switch (escape_) {
    case Escape::start:
      if (c == '[') {
        escape_ = Escape::csi;
        parameters_.clear();
      } else if (c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_') {
        escape_ = Escape::string;
      } else if (b >= 0x20 && b <= 0x2F) {
        escape_ = Escape::intermediate;
      } else if (b >= 0x30 && b <= 0x7E) {
        escape_ = Escape::none;
      } else if (c != '\x1B') {
        escape_ = Escape::none;
        return false;
      }
      return true;
    case Escape::intermediate:
      if (b >= 0x20 && b <= 0x2F) return true;
      if (b >= 0x30 && b <= 0x7E) {
        escape_ = Escape::none;
        return true;
      }
      escape_ = c == '\x1B' ? Escape::start : Escape::none;
      return c == '\x1B';
    case Escape::csi:
      if (b >= 0x40 && b <= 0x7E) {
        escape_ = Escape::none;
        run_csi(parameters_, c);
      } else if (b >= 0x20 && b <= 0x3F) {
        if (parameters_.size() < kParameterLimit) parameters_ += c;
      } else if (c == '\x1B') {
        escape_ = Escape::start;
      } else if (b < 0x20) {
        control(c);  // a terminal acts on it and goes on with the sequence
      } else {
        escape_ = Escape::none;
        return false;
      }
      return true;
    case Escape::string:
      if (c == '\x07') {
        escape_ = Escape::none;
      } else if (c == '\x1B') {
        escape_ = Escape::string_end;
      } else if (c == '\n') {
        // An unended title or hyperlink never swallows the lines after it.
        escape_ = Escape::none;
        return false;
      }
      return true;
    case Escape::string_end:
      escape_ = Escape::start;
      if (c == '\\') {
        escape_ = Escape::none;
        return true;
      }
      return escape_byte(c);
    case Escape::none:
      break;
  }
  return false;
}

std::size_t LineModel::run_whole_csi(std::string_view bytes, std::size_t at) {
  if (bytes.size() - at < 3 || bytes[at + 1] != '[') return at;
  const std::size_t first = at + 2;
  std::size_t end = first;
  while (end < bytes.size() && end - first <= kParameterLimit) {
    const auto b = static_cast<unsigned char>(bytes[end]);
    if (b >= 0x40 && b <= 0x7E) {
      run_csi(bytes.substr(first, end - first), bytes[end]);
      return end + 1;
    }
    if (b < 0x20 || b > 0x3F) break;
    ++end;
  }
  return at;
}

void LineModel::run_csi(std::string_view parameters, char final) {
  if (final != 'A' && final != 'K' && final != 'J') return;  // colours and the rest are removed
  std::size_t n = 0;
  for (char p : parameters) {
    // Private or several parameters: none of the sequences applied here.
    if (p < '0' || p > '9') return;
    n = std::min<std::size_t>(n * 10 + (p - '0'), 1'000'000);
  }
  switch (final) {
    case 'A':
      cursor_up(std::max<std::size_t>(n, 1));
      break;
    case 'K':
      if (n == 0) erase_to_end();
      if (n == 2) erase_line();
      break;
    case 'J':
      if (n == 0) erase_below();
      break;
    default:
      break;
  }
}

std::size_t LineModel::write_run(std::string_view bytes, std::size_t at) {
  // Printable ASCII and well-formed UTF-8 up to the next control byte or ill-formed sequence.
  std::size_t end = at;
  std::size_t units = 0;
  bool ascii = true;
  for (;;) {
    const std::size_t plain = printable_ascii_run(bytes, end);
    end += plain;
    units += plain;
    if (end == bytes.size() || static_cast<unsigned char>(bytes[end]) < 0x80) break;
    ascii = false;
    const auto lead = static_cast<unsigned char>(bytes[end]);
    if (lead >= 0xC2 && lead <= 0xDF && end + 1 < bytes.size() && is_continuation(bytes[end + 1])) {
      end += 2;  // the common two-byte character, well-formed by its look alone
      ++units;
      continue;
    }
    const auto decoded = common::utf8::decode(bytes, end);
    if (decoded.code_point == common::utf8::kInvalid) break;
    end += decoded.length;
    units += decoded.code_point > 0xFFFF ? 2 : 1;
  }
  if (end == at) return at;
  const std::string_view run = bytes.substr(at, end - at);
  Row& row = cursor_row();
  const bool at_end = row.cut ? !rewound_ : col_ == row.text.size();
  // A line above the current one stops growing at the cut, a character at a time.
  const bool fits = row_ == bottom() || row.units + units <= kLineHead + kLineTail;
  if (at_end && fits) {
    append(row, run, units);
    return end;
  }
  if (ascii) {
    write_ascii(run);
    return end;
  }
  for (std::size_t from = 0; from < run.size();) {
    const std::size_t plain = printable_ascii_run(run, from);
    if (plain > 0) {
      write_ascii(run.substr(from, plain));
      from += plain;
      continue;
    }
    const auto decoded = common::utf8::decode(run, from);
    write(run.substr(from, decoded.length), decoded.code_point > 0xFFFF ? 2 : 1);
    from += decoded.length;
  }
  return end;
}

void LineModel::write_ascii(std::string_view text) {
  Row& row = cursor_row();
  if (row.cut ? !rewound_ : col_ == row.text.size()) {
    append(row, text, text.size());
    return;
  }
  // A cut line's column counts nothing on the page: written over, it starts over.
  const std::size_t over = row.cut ? 0 : std::min(text.size(), row.text.size() - col_);
  const std::string_view under = std::string_view(row.text).substr(row.cut ? 0 : col_, over);
  if (row.cut || printable_ascii_run(under, 0) < over) {
    for (std::size_t at = 0; at < text.size(); ++at) write(text.substr(at, 1), 1);
    return;
  }
  // ASCII over ASCII, a byte for a byte: only the bytes that differ count as sent again.
  std::size_t changed = 0;
  std::size_t first = kNowhere;
  for (std::size_t at = 0; at < over; ++at) {
    if (under[at] == text[at]) continue;
    if (changed++ == 0) first = at;
  }
  if (changed > 0) {
    touch(row_, col_ + first);
    std::copy_n(text.begin(), over, row.text.begin() + static_cast<std::ptrdiff_t>(col_));
    unsent_bytes_ += changed;
  }
  col_ += over;
  text.remove_prefix(over);
  if (text.empty()) return;
  // The rest goes on the end; a line above the current one takes what fits before the cut.
  if (row_ != bottom() && row.units + text.size() > kLineHead + kLineTail) {
    text = text.substr(0, kLineHead + kLineTail - row.units);
    if (text.empty()) return;
  }
  append(row, text, text.size());
}

void LineModel::write(std::string_view character, std::size_t units) {
  Row& row = cursor_row();
  if (row.cut && rewound_) uncut(row_);
  if (row.cut || col_ >= row.text.size()) {
    append(row, character, units);
    return;
  }
  std::size_t length = 1;
  while (col_ + length < row.text.size() && is_continuation(row.text[col_ + length])) ++length;
  if (row.text.compare(col_, length, character) != 0) {
    touch(row_, col_);
    row.units = row.units - units_of(static_cast<unsigned char>(row.text[col_])) + units;
    if (length == character.size()) {
      std::copy(character.begin(), character.end(), row.text.begin() + col_);
    } else {
      row.text.replace(col_, length, character);
    }
    unsent_bytes_ += character.size();
  }
  col_ += character.size();
}

void LineModel::append(Row& row, std::string_view text, std::size_t units) {
  const bool last = row_ == bottom();
  // A line above the current one is never cut; it stops growing at the cut instead.
  if (!last && row.units + units > kLineHead + kLineTail) return;
  touch(row_, row.cut ? kNowhere : row.text.size());
  row.text.append(text);
  row.units += units;
  // A cut line holds no more than its ends however much of it waits, so it never holds up reads.
  if (!row.cut) unsent_bytes_ += text.size();
  if (row.cut) {
    row.tail_sent = false;
    if (row.units > 2 * kLineTail) trim_tail(row);
  } else if (row.units > kLineHead + kLineTail) {
    cut(row);
  }
  col_ = row.text.size();
}

void LineModel::cut(Row& row) {
  const std::size_t head = head_bytes(row.text, kLineHead);
  row.head = row.text.substr(0, head);
  row.units -= units_of(row.head);
  row.text.erase(0, head);
  row.cut = true;
  row.hidden = 0;
  row.tail_sent = false;
  trim_tail(row);
}

void LineModel::trim_tail(Row& row) {
  const FrontCut cut = front_cut(row.text, row.units, kLineTail);
  if (cut.bytes == 0) return;
  row.text.erase(0, cut.bytes);
  row.units -= cut.units;
  row.hidden += cut.characters;
}

void LineModel::new_line() {
  rewound_ = false;
  if (row_ < bottom()) {
    ++row_;
    col_ = 0;
    rewound_ = cursor_row().cut;
    return;
  }
  if (cursor_row().cut) floor_ = rows_.size();  // a cut line is never redrawn
  rows_.emplace_back();
  if (!spare_.empty()) {
    rows_.back().text = std::move(spare_.back());
    spare_.pop_back();
  }
  row_ = bottom();
  col_ = 0;
  current_since_.reset();
  ++unsent_bytes_;
}

void LineModel::cursor_up(std::size_t count) {
  const std::size_t lowest =
      std::max(floor_, bottom() > kRedrawLines ? bottom() - kRedrawLines : std::size_t{0});
  const std::size_t target = row_ - std::min(count, row_ - lowest);
  if (target == row_) return;
  const Row& from = cursor_row();
  const std::size_t column =
      from.cut ? (rewound_ ? 0 : kNowhere) : characters_before(from.text, col_);
  row_ = target;
  rewound_ = false;
  col_ = byte_of_character(cursor_row().text, column);
}

void LineModel::erase_to_end() {
  Row& row = cursor_row();
  if (row.cut) {
    if (rewound_) uncut(row_);
    return;
  }
  if (col_ >= row.text.size()) return;
  touch(row_, col_);
  row.units = col_ == 0 ? 0 : row.units - units_of(std::string_view(row.text).substr(col_));
  row.text.resize(col_);
}

void LineModel::erase_line() {
  Row& row = cursor_row();
  if (row.cut) {
    uncut(row_);
    return;
  }
  // The cursor goes to the line's start too: progress output pairs the two, and a log shows no
  // cursor whose column would hold the blanks.
  if (!row.text.empty()) {
    touch(row_, 0);
    row.text.clear();
    row.units = 0;
  }
  col_ = 0;
}

void LineModel::erase_below() {
  erase_to_end();
  if (row_ == bottom()) return;
  // The page still holds the rows below until the next payload redraws from this one.
  if (row_ + 1 < page_rows_) rows_[row_].dirty = true;
  for (std::size_t i = row_ + 1; i < rows_.size(); ++i) recycle(rows_[i]);
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row_) + 1, rows_.end());
  if (!current_since_) current_since_ = fed_at_;
}

void LineModel::recycle(Row& row) {
  if (spare_.size() >= kSpareRows || row.text.capacity() > kSpareCapacity) return;
  row.text.clear();
  spare_.push_back(std::move(row.text));
}

void LineModel::touch(std::size_t index, std::size_t at) {
  Row& row = rows_[index];
  if (index < page_rows_ && (index + 1 < page_rows_ || at < row.sent)) row.dirty = true;
  if (index == bottom() && !current_since_) current_since_ = fed_at_;
}

void LineModel::uncut(std::size_t index) {
  Row& row = rows_[index];
  const bool page_holds = row.dirty || row.sent > 0 || index + 1 < page_rows_;
  row = Row{};
  row.dirty = page_holds;
  col_ = 0;
  rewound_ = false;
  touch(index, 0);
}

bool LineModel::lines_changed() const {
  if (rows_.size() > page_rows_) return true;
  const std::size_t complete = std::min(page_rows_, bottom());
  for (std::size_t i = 0; i < complete; ++i) {
    if (rows_[i].dirty) return true;
  }
  return false;
}

std::optional<Clock::time_point> LineModel::due() const {
  std::optional<Clock::time_point> paced;
  if (last_sent_) paced = *last_sent_ + pace_;
  if (lines_changed()) return paced.value_or(Clock::time_point{});
  if (!current_since_) return std::nullopt;
  const auto shown = *current_since_ + partial_delay_;
  return paced ? std::max(*paced, shown) : shown;
}

std::vector<StatusPayload> LineModel::take() {
  const auto now = clock_.now();
  const auto when = due();
  if (!when || now < *when) return {};
  return flush(!current_since_ || now >= *current_since_ + partial_delay_);
}

std::vector<StatusPayload> LineModel::take_all() { return flush(true); }

std::vector<StatusPayload> LineModel::flush(bool with_current) {
  std::vector<StatusPayload> out;
  const std::size_t last = bottom();
  std::size_t first_dirty = kNowhere;
  for (std::size_t i = 0; i < std::min(page_rows_, rows_.size()); ++i) {
    if (rows_[i].dirty) {
      first_dirty = i;
      break;
    }
  }
  const bool redraw = first_dirty != kNowhere;
  const std::size_t start = redraw ? first_dirty : page_rows_ - 1;
  if (start == last && !with_current) return out;

  StatusPayload next{redraw, error_, {}};
  next.message.reserve(unsent_bytes_ + 1);
  if (redraw) next.up = static_cast<int>(page_rows_ - 1 - first_dirty);
  for (std::size_t i = start; i <= last; ++i) {
    if (i == last && !with_current) break;
    Row& row = rows_[i];
    // The page's current line, continued rather than written again.
    const bool continued = i == start && !redraw;
    if (!row.cut) {
      next.message.append(row.text, continued ? std::min(row.sent, row.text.size()) : 0);
    } else {
      trim_tail(row);
      const bool page_has_head = continued && row.sent >= row.head.size();
      if (!page_has_head) {
        next.message.append(row.head, continued ? std::min(row.sent, row.head.size()) : 0);
      }
      if (!page_has_head || !row.tail_sent) {
        if (next.update || !next.message.empty()) out.push_back(std::move(next));
        next = StatusPayload{true, error_, row.text};
        next.hidden = row.hidden;
      }
    }
    if (i != last) next.message += '\n';
  }
  if (next.update || !next.message.empty()) out.push_back(std::move(next));

  for (std::size_t i = 0; i <= last; ++i) {
    Row& row = rows_[i];
    row.dirty = false;
    const bool shown = i != last || with_current;
    row.sent = !shown ? 0 : row.cut ? row.head.size() : row.text.size();
    row.tail_sent = shown;
  }
  page_rows_ = rows_.size();
  const Row& current = rows_[last];
  if (with_current || (current.text.empty() && !current.cut)) current_since_.reset();
  last_sent_ = clock_.now();
  unsent_bytes_ = with_current ? 0 : current.text.size();

  // Lines the cursor can no longer reach are the page's alone.
  const std::size_t unreachable =
      std::max(floor_, rows_.size() > kRedrawLines + 1 ? rows_.size() - kRedrawLines - 1 : 0);
  for (std::size_t i = 0; i < unreachable; ++i) recycle(rows_[i]);
  rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(unreachable));
  floor_ = 0;
  row_ -= unreachable;
  page_rows_ -= unreachable;
  return out;
}

}  // namespace korrin::relay
