#include "api/script_job.h"

#include "api/bundle_steps.h"
#include "api/importer_text.h"
#include "command_interpreter.h"
#include "files.h"

namespace api {
namespace {

// Runs uglifyjs over the staged file in place, through the command interpreter as a typed command
// would run. The minifier's own failures are no failure of the job: its messages reach our
// inherited streams and the file keeps what it held.
common::Status minify_in_place(const std::string& staging) {
  return common::run_in_command_interpreter(
      {"uglifyjs", staging, "-c", "toplevel", "-m", "toplevel", "-o", staging});
}

}  // namespace

common::Status ScriptJob::run(std::ostream& progress) const {
  print_progress(progress, name, "start");

  const staged_pair staged = staged_files("js");
  auto debug = open_anew(staged.debug_staging);
  if (!debug) return debug.failure();
  auto minified = common::output_file::open(staged.staging, common::open_mode::truncate);
  if (!minified) return minified.failure();

  print_progress(progress, name, "Concatenating files");
  if (auto copied = copy_entries(files, {&*debug, &*minified}); !copied) return copied;
  if (importer) {
    if (auto written = debug->write(kImporterDebug); !written) return written;
    if (auto written = minified->write(kImporterPlain); !written) return written;
  }
  print_progress(progress, name, "Concatenating done");
  print_progress(progress, name, "Processing files");

  if (auto ran = minify_in_place(staged.staging); !ran) return ran;

  if (append_extras) {
    print_progress(progress, name, "Appeding extra");
    // A second opening: the minifier has rewritten the file behind the first one.
    auto after_minifier = common::output_file::open(staged.staging, common::open_mode::append);
    if (!after_minifier) return after_minifier.failure();
    if (auto copied = copy_entries(extras, {&*debug, &*after_minifier}); !copied) return copied;
    print_progress(progress, name, "Appeding done");
  }

  return finish(staged, progress);
}

}  // namespace api
