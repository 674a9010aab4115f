/*
 * Runs the planned jobs in order through one shared staging folder and turns failures into the
 * "Error: … / Caused by:" report. run_trimlet picks the mode, plans the jobs and runs them. It
 * then removes the staging folder before any failure is printed, and maps the outcome to exit
 * status 0 or 1.
 */
#include "main/run.h"

#include <new>
#include <type_traits>

#include "api/script_job.h"
#include "api/style_job.h"
#include "main/staging_folder.h"
#include "process/command_interpreter.h"

namespace cli {
namespace {

constexpr int kFailure = 1;

template <class Job>
common::Status create_and_run(const job_spec& spec, staging_folder& staging, std::ostream& progress,
                              std::ostream& warnings) {
  // When creation fails (a path that cannot be expanded, say), the error is returned before any
  // list is copied into the job.
  auto job = Job::create(spec.name, spec.output, spec.debug_output);
  if (!job) return job.failure();
  job->files = spec.files;
  job->extras = spec.extras;
  job->append_extras = spec.append_extras;
  // The folder is only made when the job asks for this path. The lambda captures `staging` by
  // reference, which holds because the job is local to this call.
  job->staging_folder = [&staging] { return staging.path(); };
  // Chosen at compile time: only ScriptJob has an importer flag and takes a warnings stream, so
  // StyleJob needs neither.
  if constexpr (std::is_same_v<Job, api::ScriptJob>) {
    job->importer = spec.importer;
    return job->run(progress, warnings);
  } else {
    return job->run(progress);
  }
}

}  // namespace

common::Status run_jobs(const std::vector<job_spec>& plan, staging_folder& staging,
                        std::ostream& progress, std::ostream& warnings) {
  for (const auto& spec : plan) {
    // Each job is created just before it runs, so a later job's creation failure leaves the
    // earlier bundles in place.
    auto ran = spec.kind == job_kind::script
                   ? create_and_run<api::ScriptJob>(spec, staging, progress, warnings)
                   : create_and_run<api::StyleJob>(spec, staging, progress, warnings);
    // The first failing status ends the loop; the jobs after it are never created.
    if (!ran) return ran;
  }
  return common::Ok{};
}

std::string failure_report(const common::Error& error) {
  std::string report = "Error: " + error.message + "\n";
  // With an empty cause the report is one line. Otherwise it reads, for example, "Error:
  // x\n\nCaused by:\n    y\n".
  if (!error.cause.empty()) report += "\nCaused by:\n    " + error.cause + "\n";
  return report;
}

std::string exception_text(const std::exception& failure) {
  // The text from bad_alloc's what() depends on the implementation, so it is replaced with the
  // fixed "Out of memory".
  if (dynamic_cast<const std::bad_alloc*>(&failure)) return "Out of memory";
  return failure.what();
}

int run_trimlet(const Arguments& arguments, staging_folder& staging, std::ostream& out,
                std::ostream& err) {
  auto mode = choose_mode(arguments);
  // Without a mode no job runs and the staging folder is never made. The status is 1, not the
  // usage status 2.
  if (!mode) {
    err << failure_report({"Need to choose a package to build, try --help to see help info"})
        << std::flush;
    return kFailure;
  }
  common::Status ran = run_jobs(plan_jobs(*mode, arguments), staging, out, err);
  // Stopped from outside: the stop removes the staging folder and ends the program; no failure is
  // told meanwhile.
  if (common::commands_are_cancelled()) return kFailure;
  // Removed whether the jobs failed or not, and before the report is written. After this, path()
  // refuses to make the folder again.
  staging.remove();
  if (!ran) {
    err << failure_report(ran.failure()) << std::flush;
    return kFailure;
  }
  return 0;
}

}  // namespace cli
