#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/bundle_steps.h"
#include "files/known_folders.h"
#include "result.h"

namespace api {

// What both bundle jobs are given: a debug bundle that is the plain concatenation of `files`, and a
// minified one. Both are staged and moved into place last, so a failure leaves the previous bundles
// as they were.
struct BundleJob {
  std::string output;               // the minified bundle, expanded
  std::string debug_output;         // the debug bundle, expanded
  std::vector<std::string> files;   // concatenated in order; each expanded when read
  std::vector<std::string> extras;  // appended unminified to both bundles
  std::string name;                 // in front of every progress line
  bool append_extras = false;
  // The folder where out.<extension> and out-debug.<extension> are staged, asked for when the job
  // opens them (it may be made then).
  std::function<common::Result<std::string>()> staging_folder;

 protected:
  // Expands both output paths; fails with "Could not expand path for file: <text>". Stages in the
  // user's temporary folder until told otherwise.
  template <class Job>
  static common::Result<Job> create_job(std::string name, std::string_view output,
                                        std::string_view debug_output);

  // Where the two bundles are staged, named out-debug.<extension> and out.<extension>.
  common::Result<staged_pair> staged_files(std::string_view extension) const;

  // Moves both bundles into place and ends the progress with "done" and an empty line.
  common::Status finish(const staged_pair& staged, std::ostream& progress) const;
};

template <class Job>
common::Result<Job> BundleJob::create_job(std::string name, std::string_view output,
                                          std::string_view debug_output) {
  auto expanded_output = expand_output_path(output);
  if (!expanded_output) return expanded_output.failure();
  auto expanded_debug = expand_output_path(debug_output);
  if (!expanded_debug) return expanded_debug.failure();
  Job job;
  job.output = std::move(*expanded_output);
  job.debug_output = std::move(*expanded_debug);
  job.name = std::move(name);
  job.staging_folder = [] { return common::Result<std::string>(common::temp_dir()); };
  return job;
}

}  // namespace api
