#include "api/script_job.h"

#include <optional>

#include "api/bundle_steps.h"
#include "api/importer_text.h"
#include "process/command_interpreter.h"
#include "files/files.h"

namespace api {
namespace {

// Runs uglifyjs over the staged file in place, through the command interpreter as a typed command
// would run; its messages reach our inherited streams.
common::Result<common::command_ending> minify_in_place(const std::string& staging) {
  return common::run_command(
      {"uglifyjs", staging, "-c", "toplevel", "-m", "toplevel", "-o", staging});
}

}  // namespace

std::optional<std::string> plain_bundle_notice(const common::command_ending& ending) {
  constexpr const char* kPlain = "; the minified bundle is the plain concatenation";
  switch (ending.how) {
    case common::command_ending::kind::exited:
      if (ending.number == 0) return std::nullopt;
      return "uglifyjs failed with exit status " + std::to_string(ending.number) + kPlain;
    case common::command_ending::kind::signalled:
      return "uglifyjs was ended by signal " + std::to_string(ending.number) + kPlain;
    case common::command_ending::kind::not_found:
      return std::string("uglifyjs could not be started") + kPlain;
    case common::command_ending::kind::cancelled:
      return std::string("uglifyjs was cancelled") + kPlain;
  }
  return std::nullopt;
}

common::Status ScriptJob::run(std::ostream& progress, std::ostream& warnings) const {
  print_progress(progress, name, "start");

  auto staged = staged_files("js");
  if (!staged) return staged.failure();
  auto debug = open_anew(staged->debug_staging);
  if (!debug) return debug.failure();
  auto minified = common::output_file::open(staged->staging, common::open_mode::truncate);
  if (!minified) return minified.failure();

  print_progress(progress, name, "Concatenating files");
  auto concatenated = copy_entries(files, {&*debug, &*minified});
  if (!concatenated) return concatenated.failure();
  if (importer) {
    if (auto written = debug->write(kImporterDebug); !written) return written;
    if (auto written = minified->write(kImporterPlain); !written) return written;
  }
  print_progress(progress, name, "Concatenating done");
  print_progress(progress, name, "Processing files");

  auto ending = minify_in_place(staged->staging);
  if (!ending) return ending.failure();
  // The run is being stopped: nothing more is built in a staging folder that is going.
  if (ending->how == common::command_ending::kind::cancelled) return common::Error{"cancelled"};
  // A minifier that failed or was killed may have left garbage or half its output: never ship it.
  // What it was given is rebuilt from the debug bundle, whose head holds the same files.
  if (auto notice = plain_bundle_notice(*ending)) {
    auto again = common::output_file::open(staged->staging, common::open_mode::truncate);
    if (!again) return again.failure();
    if (auto copied = common::copy_head(staged->debug_staging, *concatenated, *again); !copied) {
      return copied;
    }
    if (importer) {
      if (auto written = again->write(kImporterPlain); !written) return written;
    }
    warnings << *notice << '\n' << std::flush;
  }

  if (append_extras) {
    print_progress(progress, name, "Appeding extra");
    // A second opening: the minifier has rewritten the file behind the first one.
    auto after_minifier = common::output_file::open(staged->staging, common::open_mode::append);
    if (!after_minifier) return after_minifier.failure();
    if (auto copied = copy_entries(extras, {&*debug, &*after_minifier}); !copied) {
      return copied.failure();
    }
    print_progress(progress, name, "Appeding done");
  }

  return finish(*staged, progress);
}

}  // namespace api
