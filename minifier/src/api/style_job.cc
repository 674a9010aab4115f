#include "api/style_job.h"

#include "api/bundle_steps.h"
#include "css/minify.h"
#include "files.h"
#include "known_folders.h"
#include "utf8.h"

namespace api {
namespace {

constexpr int kCssLevel = 1;

// The sheets decoded (ill-formed UTF-8 replaced) and joined by line feeds.
common::Result<std::string> joined_sheets(const std::vector<std::string>& files) {
  std::string joined;
  for (std::size_t i = 0; i < files.size(); ++i) {
    auto bytes = read_entry(files[i]);
    if (!bytes) return bytes.failure();
    if (i > 0) joined += '\n';
    joined += common::utf8::to_valid(*bytes);
  }
  return joined;
}

}  // namespace

common::Result<StyleJob> StyleJob::create(std::string name, std::string_view output,
                                          std::string_view debug_output) {
  auto expanded_output = expand_output_path(output);
  if (!expanded_output) return expanded_output.failure();
  auto expanded_debug = expand_output_path(debug_output);
  if (!expanded_debug) return expanded_debug.failure();
  StyleJob job;
  job.output = std::move(*expanded_output);
  job.debug_output = std::move(*expanded_debug);
  job.name = std::move(name);
  job.staging_dir = common::temp_dir();
  return job;
}

common::Status StyleJob::run(std::ostream& progress) const {
  print_progress(progress, name, "start");

  const staged_pair staged{common::join_path(staging_dir, "out-debug.css"),
                           common::join_path(staging_dir, "out.css")};
  if (auto removed = common::remove_file_if_exists(staged.debug_staging); !removed) return removed;
  auto debug = common::output_file::open(staged.debug_staging, common::open_mode::append);
  if (!debug) return debug.failure();

  print_progress(progress, name, "Concatenating files");
  if (auto copied = copy_entries(files, {&*debug}); !copied) return copied;
  print_progress(progress, name, "Concatenating done");

  if (auto removed = common::remove_file_if_exists(staged.staging); !removed) return removed;
  auto minified = common::output_file::open(staged.staging, common::open_mode::append);
  if (!minified) return minified.failure();
  print_progress(progress, name, "Processing files");

  auto sheet = joined_sheets(files);
  if (!sheet) return sheet.failure();
  auto css = css::minify(*sheet, kCssLevel);
  if (!css) return css.failure();
  if (auto written = minified->write(*css); !written) return written;

  if (append_extras) {
    print_progress(progress, name, "Appeding extra");
    if (auto copied = copy_entries(extras, {&*debug, &*minified}); !copied) return copied;
    print_progress(progress, name, "Appeding done");
  }

  if (auto moved = move_into_place(staged, debug_output, output); !moved) return moved;
  print_progress(progress, name, "done");
  progress << '\n' << std::flush;
  return common::Ok{};
}

}  // namespace api
