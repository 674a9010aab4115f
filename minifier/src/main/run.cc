#include "main/run.h"

#include <type_traits>

#include "api/script_job.h"
#include "api/style_job.h"
#include "files.h"
#include "known_folders.h"

namespace cli {
namespace {

constexpr int kFailure = 1;

template <class Job>
common::Status create_and_run(const job_spec& spec, const std::string& staging_dir,
                              std::ostream& progress) {
  auto job = Job::create(spec.name, spec.output, spec.debug_output);
  if (!job) return job.failure();
  job->files = spec.files;
  job->extras = spec.extras;
  job->append_extras = spec.append_extras;
  if constexpr (std::is_same_v<Job, api::ScriptJob>) job->importer = spec.importer;
  job->staging_dir = staging_dir;
  return job->run(progress);
}

}  // namespace

common::Status run_jobs(const std::vector<job_spec>& plan, const std::string& staging_dir,
                        std::ostream& progress) {
  for (const auto& spec : plan) {
    auto ran = spec.kind == job_kind::script
                   ? create_and_run<api::ScriptJob>(spec, staging_dir, progress)
                   : create_and_run<api::StyleJob>(spec, staging_dir, progress);
    if (!ran) return ran;
  }
  return common::Ok{};
}

std::string failure_report(const common::Error& error) {
  std::string report = "Error: " + error.message + "\n";
  if (!error.cause.empty()) report += "\nCaused by:\n    " + error.cause + "\n";
  return report;
}

int run_trimlet(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  auto mode = choose_mode(arguments);
  if (!mode) {
    err << failure_report({"Need to choose a package to build, try --help to see help info"})
        << std::flush;
    return kFailure;
  }
  // Staging files have fixed names; a folder per run keeps simultaneous runs out of each other's.
  auto staging_dir = common::create_private_dir(common::temp_dir(), "trimlet-");
  if (!staging_dir) {
    err << failure_report(staging_dir.failure()) << std::flush;
    return kFailure;
  }
  auto ran = run_jobs(plan_jobs(*mode, arguments), *staging_dir, out);
  // Empty after a run that succeeded; what a failed job staged stays for inspection.
  common::remove_dir_if_empty(*staging_dir);
  if (!ran) {
    err << failure_report(ran.failure()) << std::flush;
    return kFailure;
  }
  return 0;
}

}  // namespace cli
