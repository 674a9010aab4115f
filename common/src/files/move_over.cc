#include "files/move_over.h"

#include "files/files.h"
#include "text/os_error.h"

namespace common {

Status move_over(const std::string& from, const std::string& to) {
  return move_over(from, to, move_over_parts::rename_replacing);
}

Status move_over(const std::string& from, const std::string& to, const RenameFile& rename) {
  const int moved = rename(from, to);
  if (moved == 0) return Ok{};
  if (!move_over_parts::crosses_file_systems(moved)) return Error{os_error_text(moved)};
  // A rename within the target's own folder stays atomic; the copy is what makes that possible.
  auto copy = move_over_parts::copy_beside(from, to);
  if (!copy) return copy.failure();
  if (const int placed = rename(*copy, to); placed != 0) {
    (void)remove_file_if_exists(*copy);
    return Error{os_error_text(placed)};
  }
  // The bundle is in place: a source that cannot be removed is no failure of the move.
  (void)remove_file_if_exists(from);
  return Ok{};
}

}  // namespace common
