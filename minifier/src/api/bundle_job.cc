/*
 * Gives each bundle job two shared steps: staged_files names the two staging paths inside the
 * job's staging folder, and finish moves both staged bundles over their outputs, then reports
 * done.
 */
#include "api/bundle_job.h"

#include "files/files.h"

namespace api {

common::Result<staged_pair> BundleJob::staged_files(std::string_view extension) const {
  auto folder = staging_folder();
  if (!folder) return folder.failure();
  const std::string suffix = "." + std::string(extension);
  return staged_pair{common::join_path(*folder, "out-debug" + suffix),
                     common::join_path(*folder, "out" + suffix)};
}

common::Status BundleJob::finish(const staged_pair& staged, std::ostream& progress) const {
  if (auto moved = move_into_place(staged, debug_output, output); !moved) return moved;
  print_progress(progress, name, "done");
  progress << '\n' << std::flush;
  return common::Ok{};
}

}  // namespace api
