/*
 * Tests how cli::choose_mode picks a run mode from the parsed switches. It also tests how
 * cli::plan_jobs turns that mode and the list arguments into an ordered list of jobs, each with
 * kind, name, output paths, files, extras and flags. Roles without a usable argument take their
 * lists from builtin_lists.h, and a given list replaces its role's list whole.
 */
#include "main/job_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/builtin_lists.h"

namespace {

using cli::Arguments;
using cli::job_kind;
using cli::run_mode;

// Copies a fixed array of string views into strings, so it can be compared with a job's file or
// extra vectors.
template <std::size_t N>
std::vector<std::string> rows(const std::array<std::string_view, N>& list) {
  return {list.begin(), list.end()};
}

// With both switches set, sablon is chosen. With neither set, there is no mode rather than a
// default.
TEST(ChooseMode, SablonWinsAndNoSwitchMeansNoMode) {
  EXPECT_EQ(cli::choose_mode({}), std::nullopt);
  EXPECT_EQ(cli::choose_mode({.sablon = true}), run_mode::sablon);
  EXPECT_EQ(cli::choose_mode({.oriel = true}), run_mode::oriel);
  EXPECT_EQ(cli::choose_mode({.sablon = true, .oriel = true}), run_mode::sablon);
}

// The jobs come in the order boot, system, css. Only boot is an importer, and only boot has no
// extras. The output paths keep "$ORPATH" as written.
TEST(PlanJobs, OrielModeWithoutListsUsesTheBuiltInListsAndTheFixedTable) {
  auto plan = cli::plan_jobs(run_mode::oriel, {.oriel = true});
  ASSERT_EQ(plan.size(), 3u);
  struct Want {
    job_kind kind;
    const char* name;
    const char* output;
    const char* debug_output;
    bool append_extras;
    bool importer;
  };
  const Want want[] = {
      {job_kind::script, "Oriel - boot", "$ORPATH/system-boot.js", "$ORPATH/system-boot-debug.js",
       true, true},
      {job_kind::script, "Oriel - system", "$ORPATH/system.js", "$ORPATH/system-debug.js", true,
       false},
      {job_kind::style, "Oriel - css", "$ORPATH/system-styles.css",
       "$ORPATH/system-styles-debug.css", true, false},
  };
  for (std::size_t i = 0; i < plan.size(); ++i) {
    SCOPED_TRACE(want[i].name);
    EXPECT_EQ(plan[i].kind, want[i].kind);
    EXPECT_EQ(plan[i].name, want[i].name);
    EXPECT_EQ(plan[i].output, want[i].output);
    EXPECT_EQ(plan[i].debug_output, want[i].debug_output);
    EXPECT_EQ(plan[i].append_extras, want[i].append_extras);
    EXPECT_EQ(plan[i].importer, want[i].importer);
  }
  EXPECT_EQ(plan[0].files, rows(builtin::OrielBootFiles));
  EXPECT_TRUE(plan[0].extras.empty());
  EXPECT_EQ(plan[1].files, rows(builtin::OrielSystemFiles));
  EXPECT_EQ(plan[1].extras, rows(builtin::OrielSystemExtras));
  EXPECT_EQ(plan[2].files, rows(builtin::OrielStyleFiles));
  EXPECT_EQ(plan[2].extras, rows(builtin::OrielStyleExtras));
}

// A boot argument of only blanks counts as absent. The list splits on runs of spaces and tabs, and
// "extra" replaces only the system extras.
TEST(PlanJobs, ListArgumentsReplaceTheirRoleWholeAndOnlyTheirRole) {
  auto plan =
      cli::plan_jobs(run_mode::oriel,
                     {.boot = " \t ", .list = "a.js  b.js\tc.js", .extra = "x.js", .oriel = true});
  EXPECT_EQ(plan[0].files, rows(builtin::OrielBootFiles));
  EXPECT_EQ(plan[1].files, (std::vector<std::string>{"a.js", "b.js", "c.js"}));
  EXPECT_EQ(plan[1].extras, std::vector<std::string>{"x.js"});
  EXPECT_EQ(plan[2].files, rows(builtin::OrielStyleFiles));
  EXPECT_EQ(plan[2].extras, rows(builtin::OrielStyleExtras));
}

// In sablon mode, "extra" becomes the system job's files rather than its extras, and "boot" has no
// effect. No sablon job appends extras or imports.
TEST(PlanJobs, SablonModeTakesExtraAsSystemFilesAndIgnoresBoot) {
  auto plain = cli::plan_jobs(run_mode::sablon, {.sablon = true});
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_EQ(plain[0].name, "Sablon - ux");
  EXPECT_EQ(plain[0].output, "$ORPATH/../sablon/app/ux.js");
  EXPECT_EQ(plain[0].debug_output, "$ORPATH/../sablon/app/ux-debug.js");
  EXPECT_EQ(plain[0].files, rows(builtin::SablonUxFiles));
  EXPECT_EQ(plain[1].name, "Sablon - system");
  EXPECT_EQ(plain[1].output, "$ORPATH/../sablon/app/system.js");
  EXPECT_EQ(plain[1].debug_output, "$ORPATH/../sablon/app/system-debug.js");
  EXPECT_EQ(plain[1].files, rows(builtin::SablonSystemFiles));
  for (const auto& job : plain) {
    EXPECT_EQ(job.kind, job_kind::script);
    EXPECT_FALSE(job.append_extras || job.importer);
    EXPECT_TRUE(job.extras.empty());
  }

  auto given = cli::plan_jobs(run_mode::sablon,
                              {.boot = "boot.js", .extra = "one.js two.js", .sablon = true});
  EXPECT_EQ(given[0].files, rows(builtin::SablonUxFiles));
  EXPECT_EQ(given[1].files, (std::vector<std::string>{"one.js", "two.js"}));
  EXPECT_TRUE(given[1].extras.empty());
}

}  // namespace
