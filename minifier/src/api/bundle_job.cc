#include "api/bundle_job.h"

#include "files.h"

namespace api {

staged_pair BundleJob::staged_files(std::string_view extension) const {
  const std::string suffix = "." + std::string(extension);
  return {common::join_path(staging_dir, "out-debug" + suffix),
          common::join_path(staging_dir, "out" + suffix)};
}

common::Status BundleJob::finish(const staged_pair& staged, std::ostream& progress) const {
  if (auto moved = move_into_place(staged, debug_output, output); !moved) return moved;
  print_progress(progress, name, "done");
  progress << '\n' << std::flush;
  return common::Ok{};
}

}  // namespace api
