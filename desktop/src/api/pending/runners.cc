/*
 * Each of the five runner entry points, packer, trimlet, builder, package and exporter, throws
 * NotBuilt with its own name, ignoring its window and arguments.
 */
#include "api/bodies.h"

namespace korrin::api {

void packer(shell::Window&, const PackerArgs&) { throw NotBuilt{"packer"}; }
void trimlet(shell::Window&, const TrimletArgs&) { throw NotBuilt{"trimlet"}; }
void builder(shell::Window&, const SablBuilderArgs&) { throw NotBuilt{"builder"}; }
void package(shell::Window&, const PackageBuilderArgs&) { throw NotBuilt{"package"}; }
void exporter(shell::Window&, const ExportArgs&) { throw NotBuilt{"exporter"}; }

}  // namespace korrin::api
