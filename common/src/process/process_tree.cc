#include "process/process_tree.h"

#include <charconv>
#include <map>
#include <set>

namespace common {
namespace {

// Parses the next field, separated by one space, as a number; moves past it.
template <typename Number>
bool next_number(std::string_view& rest, Number& out) {
  if (rest.empty() || rest.front() != ' ') return false;
  rest.remove_prefix(1);
  const char* end = rest.data() + rest.size();
  auto [stop, error] = std::from_chars(rest.data(), end, out);
  if (error != std::errc{} || (stop != end && *stop != ' ' && *stop != '\n')) return false;
  rest.remove_prefix(static_cast<std::size_t>(stop - rest.data()));
  return true;
}

bool skip_field(std::string_view& rest) {
  if (rest.empty() || rest.front() != ' ') return false;
  const auto end = rest.find(' ', 1);
  if (end == std::string_view::npos) return false;
  rest.remove_prefix(end);
  return true;
}

}  // namespace

std::optional<ProcessEntry> parse_process_stat(std::string_view text) {
  // "pid (name) state ppid pgrp session tty_nr tpgid flags minflt cminflt majflt cmajflt utime
  // stime cutime cstime priority nice num_threads itrealvalue starttime ..."
  ProcessEntry entry;
  auto [after_pid, error] = std::from_chars(text.data(), text.data() + text.size(), entry.pid);
  if (error != std::errc{} || entry.pid <= 0) return std::nullopt;
  const auto open = static_cast<std::size_t>(after_pid - text.data());
  const auto close = text.rfind(')');
  if (text.compare(open, 2, " (") != 0 || close == std::string_view::npos || close < open + 1) {
    return std::nullopt;
  }
  std::string_view rest = text.substr(close + 1);
  if (!skip_field(rest)) return std::nullopt;  // state
  if (!next_number(rest, entry.parent) || !next_number(rest, entry.group)) return std::nullopt;
  // From the session to the interval timer: 16 fields before the start time.
  for (int field = 0; field < 16; ++field) {
    if (!skip_field(rest)) return std::nullopt;
  }
  if (!next_number(rest, entry.start_time)) return std::nullopt;
  return entry;
}

std::vector<ProcessEntry> descendants_of(int root, std::span<const ProcessEntry> processes) {
  std::multimap<int, const ProcessEntry*> children;
  for (const auto& entry : processes) children.emplace(entry.parent, &entry);
  std::vector<ProcessEntry> found;
  std::vector<int> parents = {root};
  // A list read while ids were reused may name a process twice or its own ancestor: each id is
  // taken once.
  std::set<int> visited = {root};
  for (const auto& entry : processes) {
    if (entry.group == root && visited.insert(entry.pid).second) {
      found.push_back(entry);
      parents.push_back(entry.pid);
    }
  }
  while (!parents.empty()) {
    const int parent = parents.back();
    parents.pop_back();
    auto [begin, end] = children.equal_range(parent);
    for (auto it = begin; it != end; ++it) {
      const ProcessEntry& child = *it->second;
      if (!visited.insert(child.pid).second) continue;
      found.push_back(child);
      parents.push_back(child.pid);
    }
  }
  return found;
}

}  // namespace common
