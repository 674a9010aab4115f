#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "api/bundle_job.h"
#include "process/command_interpreter.h"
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

  // Prints progress lines to `progress` while it runs, and to `warnings` the line that says when
  // the minifier failed and the minified bundle is the plain concatenation instead.
  common::Status run(std::ostream& progress, std::ostream& warnings) const;
};

// Why the minified bundle is the plain concatenation after the minifier ended so; nothing when it
// succeeded.
std::optional<std::string> plain_bundle_notice(const common::command_ending& ending);

}  // namespace api
