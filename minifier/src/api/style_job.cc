/*
 * Builds the style-sheet bundle pair. The debug bundle is the raw concatenation of the files,
 * while the minified one reads the files again, makes them valid UTF-8, joins and minifies them at
 * level 1. Extras go unchanged to both, then finish moves both into place.
 */
#include "api/style_job.h"

#include "api/bundle_steps.h"
#include "css/minify.h"
#include "files/files.h"
#include "text/utf8.h"

namespace api {
namespace {

constexpr int kCssLevel = 1;

// The sheets decoded (ill-formed UTF-8 replaced) and joined by line feeds.
common::Result<std::string> joined_sheets(const std::vector<std::string>& files) {
  std::string joined;
  for (std::size_t i = 0; i < files.size(); ++i) {
    auto bytes = read_entry(files[i]);
    if (!bytes) return bytes.failure();
    // A line feed goes only between sheets: sheets a and b join as a, line feed, b, with nothing
    // before or after.
    if (i > 0) joined += '\n';
    joined += common::utf8::to_valid(*bytes);
  }
  return joined;
}

}  // namespace

common::Status StyleJob::run(std::ostream& progress) const {
  print_progress(progress, name, "start");

  auto staged = staged_files("css");
  if (!staged) return staged.failure();
  auto debug = open_anew(staged->debug_staging);
  if (!debug) return debug.failure();

  print_progress(progress, name, "Concatenating files");
  // The debug bundle gets the bytes unchanged; the minified one is built from a second read of
  // each file below.
  if (auto copied = copy_entries(files, {&*debug}); !copied) return copied.failure();
  print_progress(progress, name, "Concatenating done");

  auto minified = open_anew(staged->staging);
  if (!minified) return minified.failure();
  print_progress(progress, name, "Processing files");

  auto sheet = joined_sheets(files);
  if (!sheet) return sheet.failure();
  auto css = css::minify(*sheet, kCssLevel);
  // A minifier failure ends the job before anything is moved, so the previous bundles stay.
  if (!css) return css.failure();
  if (auto written = minified->write(*css); !written) return written;

  if (append_extras) {
    print_progress(progress, name, "Appeding extra");
    // Extras are appended after the minified text, unminified, to both bundles.
    if (auto copied = copy_entries(extras, {&*debug, &*minified}); !copied) {
      return copied.failure();
    }
    print_progress(progress, name, "Appeding done");
  }

  return finish(*staged, progress);
}

}  // namespace api
