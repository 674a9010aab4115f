/*
 * Turns the parsed switches into a run mode, and a mode into its ordered job specs. Each entry
 * list is either split from an argument or copied from a built-in list. Call choose_mode first:
 * plan_jobs takes a mode that is already known, and it treats every mode other than sablon as
 * oriel. Paths stay as written here (for example "$ORPATH/system.js"); the jobs expand them later.
 */
#include "main/job_plan.h"

#include <array>
#include <string_view>

#include "main/builtin_lists.h"
#include "text/white_space.h"

namespace cli {
namespace {

template <std::size_t N>
std::vector<std::string> rows(const std::array<std::string_view, N>& list) {
  // Each string_view row is copied into an owned std::string, so a spec keeps no view into the
  // static arrays.
  return {list.begin(), list.end()};
}

// The entries of a list argument, or the built-in rows when it holds none.
template <std::size_t N>
std::vector<std::string> entries_or(const std::string& text,
                                    const std::array<std::string_view, N>& fallback) {
  // Splits on runs of white space, so "a.js \tb.js" gives two entries. An empty or blank argument
  // gives none and falls back to the built-in rows, which makes `--boot ""` the same as no --boot.
  auto entries = common::split_white_space(text);
  return entries.empty() ? rows(fallback) : entries;
}

}  // namespace

std::optional<run_mode> choose_mode(const Arguments& arguments) {
  // Checked before oriel, so sablon wins when both switches are set.
  if (arguments.sablon) return run_mode::sablon;
  if (arguments.oriel) return run_mode::oriel;
  return std::nullopt;
}

std::vector<job_spec> plan_jobs(run_mode mode, const Arguments& arguments) {
  // Any mode but sablon falls through to the oriel plan below.
  if (mode == run_mode::sablon) {
    // In sablon mode --list feeds the ux job and the positional EXTRA feeds the system job; --boot
    // is ignored.
    return {
        {.kind = job_kind::script,
         .name = "Sablon - ux",
         .output = "$ORPATH/../sablon/app/ux.js",
         .debug_output = "$ORPATH/../sablon/app/ux-debug.js",
         .files = entries_or(arguments.list, builtin::SablonUxFiles)},
        {.kind = job_kind::script,
         .name = "Sablon - system",
         .output = "$ORPATH/../sablon/app/system.js",
         .debug_output = "$ORPATH/../sablon/app/system-debug.js",
         .files = entries_or(arguments.extra, builtin::SablonSystemFiles)},
    };
  }
  // The boot job runs first and is the only importer. The css job always uses built-in rows and
  // extras, whatever the arguments say.
  return {
      {.kind = job_kind::script,
       .name = "Oriel - boot",
       .output = "$ORPATH/system-boot.js",
       .debug_output = "$ORPATH/system-boot-debug.js",
       .files = entries_or(arguments.boot, builtin::OrielBootFiles),
       .append_extras = true,
       .importer = true},
      {.kind = job_kind::script,
       .name = "Oriel - system",
       .output = "$ORPATH/system.js",
       .debug_output = "$ORPATH/system-debug.js",
       .files = entries_or(arguments.list, builtin::OrielSystemFiles),
       .extras = entries_or(arguments.extra, builtin::OrielSystemExtras),
       .append_extras = true},
      {.kind = job_kind::style,
       .name = "Oriel - css",
       .output = "$ORPATH/system-styles.css",
       .debug_output = "$ORPATH/system-styles-debug.css",
       .files = rows(builtin::OrielStyleFiles),
       .extras = rows(builtin::OrielStyleExtras),
       .append_extras = true},
  };
}

}  // namespace cli
