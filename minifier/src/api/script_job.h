#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace api {

// Builds a pair of script bundles: the debug one is the plain concatenation, the other is what
// `uglifyjs` makes of it. Both are staged and moved into place last, so a failure leaves the
// previous bundles as they were.
struct ScriptJob {
  std::string output;               // the minified bundle, expanded
  std::string debug_output;         // the debug bundle, expanded
  std::vector<std::string> files;   // concatenated in order; each expanded when read
  std::vector<std::string> extras;  // appended unminified to both bundles
  std::string name;                 // in front of every progress line
  bool append_extras = false;
  bool importer = false;    // whether the Importer text closes the concatenation
  std::string staging_dir;  // where out.js and out-debug.js are staged

  // Expands both output paths; fails with "Could not expand path for file: <text>". Stages in the
  // user's temporary folder until told otherwise.
  static common::Result<ScriptJob> create(std::string name, std::string_view output,
                                          std::string_view debug_output);

  // Prints progress lines to `progress` while it runs.
  common::Status run(std::ostream& progress) const;
};

}  // namespace api
