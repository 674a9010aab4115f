/*
 * API bodies for the five tool commands. Each hands its record to its runner with the default run
 * options.
 */
#include "commands/bodies.h"
#include "relay/status_events.h"
#include "commands/tools/exporter_run.h"
#include "commands/tools/kilnery_run.h"
#include "commands/tools/packer_run.h"
#include "commands/tools/trimlet_run.h"

namespace korrin::api {

void packer(shell::Window& window, const PackerArgs& args) {
  runners::run_packer(window, args);
}

void trimlet(shell::Window& window, const TrimletArgs& args) {
  runners::run_trimlet(window, args);
}

void builder(shell::Window& window, const SablBuilderArgs& args) {
  // run_build sends no done itself. Done is sent here only when the tool started, because a start
  // failure was already reported on the error event.
  if (!runners::run_build(window, args)) return;
  relay::send_status(window, relay::ToolEvents("kilnery").done, {false, false, "Done"});
}

void package(shell::Window& window, const PackageBuilderArgs& args) {
  runners::run_package(window, args);
}

void exporter(shell::Window& window, const ExportArgs& args) {
  runners::run_exporter(window, args);
}

}  // namespace korrin::api
