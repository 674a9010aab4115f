#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "api/bundle_job.h"
#include "result.h"

namespace api {

// Builds a pair of style-sheet bundles: the minified one is the level-1 CSS minification of the
// sheets joined by line feeds.
struct StyleJob : BundleJob {
  // Expands both output paths, as create_job does.
  static common::Result<StyleJob> create(std::string name, std::string_view output,
                                         std::string_view debug_output) {
    return create_job<StyleJob>(std::move(name), output, debug_output);
  }

  // Prints progress lines to `progress` while it runs.
  common::Status run(std::ostream& progress) const;
};

}  // namespace api
