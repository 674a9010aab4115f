#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "api/bundle_job.h"
#include "result.h"

namespace api {

// Builds a pair of script bundles: the minified one is what `uglifyjs` makes of the concatenation.
struct ScriptJob : BundleJob {
  bool importer = false;  // whether the Importer text closes the concatenation

  // Expands both output paths, as create_job does.
  static common::Result<ScriptJob> create(std::string name, std::string_view output,
                                          std::string_view debug_output) {
    return create_job<ScriptJob>(std::move(name), output, debug_output);
  }

  // Prints progress lines to `progress` while it runs.
  common::Status run(std::ostream& progress) const;
};

}  // namespace api
