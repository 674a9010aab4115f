/*
 * Turns one chunk of a tool's redrawing terminal output into at most one status line. Text after
 * the first carriage return is dropped, the escape byte and the cursor-up and erase-down texts are
 * stripped, and a newline is ensured. A line equal to the previous one is suppressed. The update
 * flag records that the next message should replace the view's last line.
 */
#include "args/relay/chunk_filter.h"

namespace korrin::relay {
namespace {

constexpr std::string_view kEscape = "\x1B";
constexpr std::string_view kEraseDown = "[J";

}  // namespace

std::string remove_all(std::string_view text, std::string_view what) {
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (;;) {
    std::size_t at = text.find(what, from);
    if (at == std::string_view::npos) break;
    out.append(text, from, at - from);
    from = at + what.size();
  }
  out.append(text, from);
  return out;
}

std::optional<StatusPayload> ChunkFilter::filter(std::string_view chunk) {
  std::string_view raw = chunk;
  // With no carriage return, find gives npos and substr keeps the whole chunk.
  std::string_view before_return = raw.substr(0, raw.find('\r'));

  std::string line(before_return);
  // The escape byte is removed first, which is why cursor-up and erase-down are matched without
  // it.
  for (std::string_view removed : {kEscape, std::string_view(rules_.cursor_up), kEraseDown}) {
    if (line.find(removed) != std::string::npos) line = remove_all(line, removed);
  }

  if (rules_.first_line) {
    bool redraws = raw.find(kEscape) != std::string_view::npos ||
                   raw.find(rules_.cursor_up) != std::string_view::npos ||
                   raw.find(kEraseDown) != std::string_view::npos;
    // Redraws are detected in the raw chunk, not the stripped line; a redrawing "a\nb\n" is cut to
    // "a", and the next step makes it "a\n".
    if (redraws) line.erase(std::min(line.find('\n'), line.size()));
    if (!line.empty() && line.back() != '\n') line += '\n';
    if (line.empty()) return std::nullopt;
  } else {
    // In the default mode an empty line is swallowed but marks the next message as a replacement.
    if (line.empty()) {
      update_ = true;
      return std::nullopt;
    }
    if (line.back() != '\n') line += '\n';
  }

  if (line == last_line_) {
    // In the default mode a repeated blank line leaves the flag alone, so repeated empty lines
    // neither show nor replace anything.
    if (rules_.first_line || line != "\n") update_ = true;
    return std::nullopt;
  }

  StatusPayload payload{update_, false, line};
  last_line_ = std::move(line);
  update_ = false;
  return payload;
}

}  // namespace korrin::relay
