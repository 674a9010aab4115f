#pragma once

#include <exception>
#include <ostream>
#include <string>
#include <vector>

#include "main/arguments.h"
#include "main/job_plan.h"
#include "main/staging_folder.h"
#include "result.h"

namespace cli {

// Creates each job just before its turn, so a job whose paths cannot be expanded fails only after
// the earlier ones have moved their bundles into place. Stops at the first failure. Progress goes
// to `progress`, the minifier's failures to `warnings`.
common::Status run_jobs(const std::vector<job_spec>& plan, staging_folder& staging,
                        std::ostream& progress, std::ostream& warnings);

// "Error: <text>", then the cause under "Caused by:" when there is one.
std::string failure_report(const common::Error& error);

// What a report says of an exception that ended the run.
std::string exception_text(const std::exception& failure);

// Everything after the command line: the mode, the jobs staging in `staging` (removed at the
// end) and the failure report. Returns the exit status.
int run_trimlet(const Arguments& arguments, staging_folder& staging, std::ostream& out,
                std::ostream& err);

}  // namespace cli
