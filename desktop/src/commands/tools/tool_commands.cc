#include "api/bodies.h"
#include "args/relay/status_events.h"
#include "args/runners/exporter_run.h"
#include "args/runners/kilnery_run.h"
#include "args/runners/packer_run.h"
#include "args/runners/trimlet_run.h"

namespace korrin::api {

void packer(shell::Window& window, const PackerArgs& args) {
  runners::run_packer(window, args);
}

void trimlet(shell::Window& window, const TrimletArgs& args) {
  runners::run_trimlet(window, args);
}

void builder(shell::Window& window, const SablBuilderArgs& args) {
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
