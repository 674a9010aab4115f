#include <iostream>

#include "command_interpreter.h"
#include "known_folders.h"
#include "main/arguments.h"
#include "main/run.h"
#include "main/staging_folder.h"
#include "stop_requests.h"

int main(int argc, char** argv) {
  auto parsed = cli::parse_arguments(argc, argv, std::cout, std::cerr);
  if (!parsed.arguments) return parsed.exit_status;
  cli::staging_folder staging(common::temp_dir());
  // Stopped from outside (Ctrl+C, a closed terminal, kill): uglifyjs ends and no staging stays.
  common::stop_watch stop([&staging] {
    common::end_commands();
    staging.remove();
  });
  return cli::run_trimlet(*parsed.arguments, staging, std::cout, std::cerr);
}
