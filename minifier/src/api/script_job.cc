#include "api/script_job.h"

#include "api/bundle_steps.h"
#include "api/importer_text.h"
#include "command_interpreter.h"
#include "files.h"
#include "known_folders.h"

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

common::Result<ScriptJob> ScriptJob::create(std::string name, std::string_view output,
                                            std::string_view debug_output) {
  auto expanded_output = expand_output_path(output);
  if (!expanded_output) return expanded_output.failure();
  auto expanded_debug = expand_output_path(debug_output);
  if (!expanded_debug) return expanded_debug.failure();
  ScriptJob job;
  job.output = std::move(*expanded_output);
  job.debug_output = std::move(*expanded_debug);
  job.name = std::move(name);
  job.staging_dir = common::temp_dir();
  return job;
}

common::Status ScriptJob::run(std::ostream& progress) const {
  print_progress(progress, name, "start");

  const staged_pair staged{common::join_path(staging_dir, "out-debug.js"),
                           common::join_path(staging_dir, "out.js")};
  if (auto removed = common::remove_file_if_exists(staged.debug_staging); !removed) return removed;
  auto debug = common::output_file::open(staged.debug_staging, common::open_mode::append);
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

  if (auto moved = move_into_place(staged, debug_output, output); !moved) return moved;
  print_progress(progress, name, "done");
  progress << '\n' << std::flush;
  return common::Ok{};
}

}  // namespace api
