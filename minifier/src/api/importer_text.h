#pragma once

#include <string_view>

namespace api {

// The Ext JS singleton that closes the boot bundle: it makes loading the boot bundle load the
// system bundle of the same kind (debug or minified). The two texts differ only in that bundle.
#define TRIMLET_IMPORTER_TEXT(system_bundle)    \
  "\n"                                          \
  "\t\t\tExt.define('Oriel.boot.Importer', {\n" \
  "\t\t\t\t\n"                                  \
  "\t\t\t\tsingleton: true,\n"                  \
  "\n"                                          \
  "\t\t\t\tmixins: [\n"                         \
  "\t\t\t\t\t'Ext.mixin.Mashup'\n"              \
  "\t\t\t\t],\n"                                \
  "\n"                                          \
  "\t\t\t\trequiredScripts: [\n"                \
  "\t\t\t\t\t'" system_bundle                   \
  "'\n"                                         \
  "\t\t\t\t]\n"                                 \
  "\t\t\t});\n"                                 \
  "\t\t\t"

inline constexpr std::string_view kImporterDebug = TRIMLET_IMPORTER_TEXT("/oriel/system-debug.js");
inline constexpr std::string_view kImporterPlain = TRIMLET_IMPORTER_TEXT("/oriel/system.js");

#undef TRIMLET_IMPORTER_TEXT

}  // namespace api
