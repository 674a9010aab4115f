#include "shell/reload_pacing.h"

#include <gtest/gtest.h>

namespace korrin::shell {
namespace {

using namespace std::chrono_literals;

TEST(ReloadPacing, WaitsASecondAndLongerWhileTheProcessKeepsEndingRightAfterAReload) {
  reload_pacing pacing;
  auto now = reload_pacing::clock::time_point{} + 1h;
  // Each step: how long after the last reload the process ends, and the wait that follows.
  struct Step {
    std::chrono::seconds after_reload;
    std::chrono::milliseconds wait;
  };
  const Step steps[] = {
      {0s, 1s},                                    // the first end ever
      {1s, 2s},   {1s, 4s},  {1s, 8s}, {1s, 16s},  // a page that ends it at every load
      {1s, 30s},  {1s, 30s},                       // the wait stops growing
      {29s, 30s}, {30s, 1s},                       // calm for 30 s: a second again
      {5s, 2s},
  };
  bool first = true;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.after_reload.count());
    if (!first) now += step.after_reload;
    first = false;
    const auto wait = pacing.after_end(now);
    EXPECT_EQ(wait, step.wait);
    now += wait;
    pacing.reloaded(now);
  }
}

}  // namespace
}  // namespace korrin::shell
