#pragma once

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "files/files.h"
#include "result.h"

// Steps both bundle jobs share.
namespace api {

// Writes "<name>: <what>" as one line and flushes it, so a reader at the other end of a pipe sees
// the progress while the job runs.
void print_progress(std::ostream& progress, std::string_view name, std::string_view what);

// Expands the entry and reads the file it names, bytes unchanged; one that is not a regular file
// (a device, a pipe) is refused without being read, and one too large to hold fails naming it.
common::Result<std::string> read_entry(const std::string& entry);

// Removes the file, then opens a new one in its place for appending.
common::Result<common::output_file> open_anew(const std::string& path);

// Reads each entry in order and writes its bytes to each of `targets` in turn, holding one entry at
// a time. Answers how many bytes each target was given.
common::Result<std::uint64_t> copy_entries(const std::vector<std::string>& entries,
                                           std::initializer_list<common::output_file*> targets);

// The two paths of a job's files: where the bundle goes and where it is staged.
struct staged_pair {
  std::string debug_staging;
  std::string staging;
};

// Moves the debug bundle into place, then the minified one; from another file system by a copy
// beside each bundle, so each replacement stays whole.
common::Status move_into_place(const staged_pair& staged, const std::string& debug_output,
                               const std::string& output);

// Expands a job's output path, or fails naming the text that could not be expanded.
common::Result<std::string> expand_output_path(std::string_view text);

}  // namespace api
