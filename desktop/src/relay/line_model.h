#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/records.h"
#include "relay/clock.h"

namespace korrin::relay {

// How soon an unfinished line is shown as the current line.
inline constexpr std::chrono::milliseconds kPartialLineDelay{100};
// The most lines above the current one that a cursor-up redraw reaches.
inline constexpr std::size_t kRedrawLines = 100;

// One output stream of a tool as a terminal would show it, turned into the payloads that bring a
// page's log to the same lines. Bytes go in as read; payloads come out paced: at most one per
// `pace`, batching everything in between, and a line still being written waits `partial_delay`
// before it is shown (then updated in place as it grows or is redrawn).
//
// LF ends a line, CR returns to its start (what follows overwrites), backspace steps back one
// character; other control characters are dropped. Escape sequences are consumed whole; cursor-up,
// erase-line and erase-below keep their meaning for the current line and up to kRedrawLines above
// it; the rest are removed. Bytes that are not UTF-8 become U+FFFD. A line longer than the cut
// keeps its head, sent once, and its tail, sent again as it changes, with the count between.
class LineModel {
 public:
  LineModel(const Clock& clock, std::chrono::milliseconds pace, bool error,
            std::chrono::milliseconds partial_delay = kPartialLineDelay);

  void feed(std::string_view bytes);
  // The stream has ended: what is unfinished is taken as it is and the last line is ended.
  void finish();

  // When the next payloads are due; nothing when there is nothing to send.
  std::optional<Clock::time_point> due() const;
  // The payloads due now (none before `due()`).
  std::vector<StatusPayload> take();
  // Everything not yet sent, due or not.
  std::vector<StatusPayload> take_all();
  // About how many bytes wait to be sent.
  std::size_t held_bytes() const { return unsent_bytes_; }

 private:
  struct Row {
    std::string text;  // the line, or the kept tail of a cut line
    std::size_t units = 0;
    bool cut = false;
    std::string head;
    std::uint64_t hidden = 0;
    // What the page holds of the row: its first `sent` bytes (of the head, once cut), unless
    // `dirty` says it holds something else. A cut row's tail is stale until `tail_sent`.
    std::size_t sent = 0;
    bool dirty = false;
    bool tail_sent = false;
  };
  enum class Escape { none, start, intermediate, csi, string, string_end };

  void feed_text(std::string_view bytes);
  void control(char c);
  // Takes one byte of the escape sequence begun; false when the byte ends it unused.
  bool escape_byte(char c);
  // Runs a control sequence that lies whole in `bytes` from `at` (at its escape); returns where it
  // ends, or `at` when it does not lie whole there or needs the byte-by-byte reading.
  std::size_t run_whole_csi(std::string_view bytes, std::size_t at);
  void run_csi(std::string_view parameters, char final);
  // Writes the run of printable text that starts at `at`; returns where it ends.
  std::size_t write_run(std::string_view bytes, std::size_t at);
  void write_ascii(std::string_view text);
  void write(std::string_view character, std::size_t units);
  void append(Row& row, std::string_view text, std::size_t units);
  void cut(Row& row);
  void trim_tail(Row& row);
  void new_line();
  void cursor_up(std::size_t count);
  void erase_to_end();
  void erase_line();
  void erase_below();
  // Notes a change at byte `at` of row `index`.
  void touch(std::size_t index, std::size_t at);
  // Keeps the row's text for a new row.
  void recycle(Row& row);
  // Makes a cut row a plain empty one, when the cursor edits it otherwise than at its end.
  void uncut(std::size_t index);
  bool lines_changed() const;
  std::vector<StatusPayload> flush(bool with_current);
  Row& cursor_row() { return rows_[row_]; }
  std::size_t bottom() const { return rows_.size() - 1; }

  const Clock& clock_;
  std::chrono::milliseconds pace_;
  std::chrono::milliseconds partial_delay_;
  bool error_;

  std::vector<Row> rows_ = std::vector<Row>(1);
  std::size_t row_ = 0;   // the cursor's row
  std::size_t col_ = 0;   // and its byte in that row
  bool rewound_ = false;  // a carriage return on a cut row: the next write starts it over
  std::size_t floor_ = 0;  // the first row the cursor may reach
  // The rows the page holds from rows_[0] on, the last as its current line (more than rows_ holds
  // after an erase below, until the next payload).
  std::size_t page_rows_ = 1;

  Clock::time_point fed_at_;  // when the bytes being taken in came
  std::optional<Clock::time_point> current_since_;  // the first change to the last row not sent
  std::optional<Clock::time_point> last_sent_;
  std::size_t unsent_bytes_ = 0;

  std::vector<std::string> spare_;
  std::string held_;  // an unfinished character at the end of the last feed
  Escape escape_ = Escape::none;
  std::string parameters_;
};

}  // namespace korrin::relay
