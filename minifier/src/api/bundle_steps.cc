#include "api/bundle_steps.h"

#include <limits>

#include "text/expand_path.h"
#include "files/move_over.h"
#include "files/regular_file.h"

namespace api {

void print_progress(std::ostream& progress, std::string_view name, std::string_view what) {
  progress << name << ": " << what << '\n' << std::flush;
}

common::Result<std::string> read_entry(const std::string& entry) {
  auto path = common::expand_path(entry);
  if (!path) return path.failure();
  // Only the kind of file is checked: how large a source may be is the user's business.
  constexpr std::size_t kAnySize = std::numeric_limits<std::size_t>::max() - 1;
  auto bytes = common::read_regular_file(*path, kAnySize);
  // A device or a pipe would be read without end or wait for ever, and a file too large to hold
  // may be only one of many: say which entry it is.
  if (!bytes && (bytes.error() == common::not_regular_file_text() ||
                 bytes.error() == common::too_large_to_hold_text())) {
    return common::Error{"Could not read " + *path + ": " + bytes.error()};
  }
  return bytes;
}

common::Result<common::output_file> open_anew(const std::string& path) {
  if (auto removed = common::remove_file_if_exists(path); !removed) return removed.failure();
  return common::output_file::open(path, common::open_mode::append);
}

common::Result<std::uint64_t> copy_entries(const std::vector<std::string>& entries,
                                           std::initializer_list<common::output_file*> targets) {
  std::uint64_t copied = 0;
  for (const auto& entry : entries) {
    auto bytes = read_entry(entry);
    if (!bytes) return bytes.failure();
    for (auto* target : targets) {
      if (auto written = target->write(*bytes); !written) return written.failure();
    }
    copied += bytes->size();
  }
  return copied;
}

common::Status move_into_place(const staged_pair& staged, const std::string& debug_output,
                               const std::string& output) {
  if (auto moved = common::move_over(staged.debug_staging, debug_output); !moved) return moved;
  return common::move_over(staged.staging, output);
}

common::Result<std::string> expand_output_path(std::string_view text) {
  auto path = common::expand_path(text);
  if (!path) return common::Error{"Could not expand path for file: " + std::string(text)};
  return path;
}

}  // namespace api
