#include "process/process_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using common::ProcessEntry;

// A line of /proc/<pid>/stat with the given fields, the rest as the kernel writes them.
std::string stat_line(const std::string& pid_and_name, const std::string& ppid_pgrp,
                      const std::string& start) {
  return pid_and_name + " S " + ppid_pgrp + " 6752 0 -1 4194304 100 0 0 0 0 0 0 0 20 -5 1 0 " +
         start + " 3133440 389 18446744073709551615 94750433746944 0 0 0 0 0 0 0 17 1 0 0\n";
}

TEST(ProcessStat, ReadsTheIdsAndTheStartTime) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<ProcessEntry> want;
  };
  const Case cases[] = {
      {"plain", stat_line("21306 (cat)", "21303 21300", "70785"),
       ProcessEntry{21306, 21303, 21300, 70785}},
      {"a name with spaces and parentheses", stat_line("42 (a) (b c) 7 8)", "1 42", "99"),
       ProcessEntry{42, 1, 42, 99}},
      {"an empty name", stat_line("5 ()", "0 0", "1"), ProcessEntry{5, 0, 0, 1}},
      {"cut short before the start time", "21306 (cat) S 21303 21303 6752 0 -1", std::nullopt},
      {"no name", "21306 S 21303 21303", std::nullopt},
      {"not a number", stat_line("x (cat)", "1 1", "5"), std::nullopt},
      {"a parent that is not a number", stat_line("7 (cat)", "one 1", "5"), std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(common::parse_process_stat(c.text), c.want);
  }
}

std::vector<int> pids_of(std::vector<ProcessEntry> entries) {
  std::vector<int> pids;
  for (const auto& entry : entries) pids.push_back(entry.pid);
  std::sort(pids.begin(), pids.end());
  return pids;
}

TEST(ProcessTree, FindsEveryDescendantAndTheGroupTheRootLeads) {
  // 10 leads group 10; 11 and 12 are its children, 13 a grandchild in a session of its own, 14
  // its child; 15 stayed in group 10 after its parent ended (now under 1), and 16 is under 15;
  // 20 and its child 21 belong to nobody here, and 30 sits in a group of 31, another's.
  const std::vector<ProcessEntry> all = {
      {1, 0, 1, 1},     {10, 1, 10, 50},  {11, 10, 10, 51}, {12, 10, 10, 52},
      {13, 12, 13, 53}, {14, 13, 13, 54}, {15, 1, 10, 55},  {16, 15, 16, 56},
      {20, 1, 20, 57},  {21, 20, 20, 58}, {30, 1, 31, 59},
  };
  EXPECT_EQ(pids_of(common::descendants_of(10, all)), (std::vector<int>{11, 12, 13, 14, 15, 16}));
  EXPECT_EQ(pids_of(common::descendants_of(13, all)), (std::vector<int>{14}));
  EXPECT_TRUE(common::descendants_of(14, all).empty());
  EXPECT_TRUE(common::descendants_of(99, all).empty());
}

TEST(ProcessTree, AListReadWhileIdsWereReusedEndsAndNamesEachProcessOnce) {
  // 11 and 12 name each other their parent; 13 is listed twice.
  const std::vector<ProcessEntry> all = {
      {10, 1, 10, 50}, {11, 12, 10, 51}, {12, 11, 12, 52}, {13, 11, 13, 53}, {13, 11, 13, 53},
  };
  EXPECT_EQ(pids_of(common::descendants_of(10, all)), (std::vector<int>{11, 12, 13}));
}

}  // namespace
