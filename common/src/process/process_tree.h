#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// The processes a child has started, as Linux lists them under /proc: read as values, so that the
// walk from a process to its descendants can be tried on any list.
namespace common {

// What the walk needs of one process.
struct ProcessEntry {
  int pid = 0;
  int parent = 0;
  int group = 0;
  // Clock ticks after boot at which the process started: with its id, it names one process alone.
  std::uint64_t start_time = 0;

  bool operator==(const ProcessEntry&) const = default;
};

// Reads the text of /proc/<pid>/stat; nothing when it is not one. The process's name, which may
// hold spaces and parentheses, ends at the last ')'.
std::optional<ProcessEntry> parse_process_stat(std::string_view text);

// Every process of `processes` under `root` or in the process group that `root` leads, and every
// process under those, at any depth; `root` itself is not among them. A group member whose parent
// has ended stays part of the tree this way.
std::vector<ProcessEntry> descendants_of(int root, std::span<const ProcessEntry> processes);

}  // namespace common
