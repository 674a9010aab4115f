#include <cerrno>
#include <exception>
#include <iostream>

#include "process/keeper/child_keeper.h"
#include "process/command_interpreter.h"
#include "files/known_folders.h"
#include "main/arguments.h"
#include "main/run.h"
#include "main/staging_folder.h"
#include "main/watched_output.h"
#include "process/process.h"
#include "console/stop_requests.h"

namespace {

// uglifyjs runs under korrin's keeper, found beside trimlet or in the folder above (where korrin
// keeps it, trimlet being in its bin folder), so that it never outlives trimlet; without one it
// runs as a plain child.
void keep_children() {
  const auto folder = common::executable_dir();
  if (!folder) return;
  for (const std::string place : {*folder, *folder + "/.."}) {
    if (common::keep_children(place + "/" + common::kKeeperName).ok()) return;
  }
}

int run(int argc, char** argv) {
  auto parsed = cli::parse_arguments(argc, argv, std::cout, std::cerr);
  if (!parsed.arguments) return parsed.exit_status;
  const std::string temp_dir = common::temp_dir();
  // Runs that were killed could not remove their staging folders; nothing else would.
  cli::remove_ended_staging_folders(temp_dir);
  cli::staging_folder staging(temp_dir);
  keep_children();
  // Stopped from outside (Ctrl+C, a closed terminal, kill, a reader gone from either standard
  // stream): uglifyjs ends and no staging stays.
  common::stop_watch stop([&staging] {
    common::end_commands();
    staging.remove();
  });
  // Only a reader gone away stops the run; text that cannot be written for another reason (a full
  // disk) is lost, and the bundles are still built.
  const auto on_failed_write = [] {
    if (errno == EPIPE) common::stop_for_lost_reader();
  };
  cli::watched_stream out(std::cout, on_failed_write);
  cli::watched_stream err(std::cerr, on_failed_write);
  return cli::run_trimlet(*parsed.arguments, staging, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  // Whatever escapes the run has unwound it, and so removed its staging folder, by the time it is
  // reported here.
  try {
    return run(argc, argv);
  } catch (const std::exception& failure) {
    std::cerr << cli::failure_report({cli::exception_text(failure)}) << std::flush;
    return 1;
  }
}
