// The entry of the test programs: every child they start runs under a keeper, as the programs'
// own do, so the tests exercise the path the programs take.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "process/keeper/child_keeper.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (auto kept = common::keep_children(KORRIN_KEEPER); !kept) {
    std::fprintf(stderr, "%s: %s\n", KORRIN_KEEPER, kept.error().c_str());
    return 2;
  }
  const int failed = RUN_ALL_TESTS();
  // Nothing a test started may be left running once the tests are done.
  const bool all_ended = common::end_kept_children(std::chrono::seconds(30));
  if (!all_ended) std::fprintf(stderr, "kept children were still running at the end\n");
  return failed != 0 || !all_ended ? 1 : 0;
}
