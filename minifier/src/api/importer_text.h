#pragma once

#include <string_view>

namespace api {

// The Ext JS singleton that closes the boot bundle: it makes loading the boot bundle load the
// system bundle of the same kind (debug or minified).
inline constexpr std::string_view kImporterDebug =
    "\n"
    "\t\t\tExt.define('Oriel.boot.Importer', {\n"
    "\t\t\t\t\n"
    "\t\t\t\tsingleton: true,\n"
    "\n"
    "\t\t\t\tmixins: [\n"
    "\t\t\t\t\t'Ext.mixin.Mashup'\n"
    "\t\t\t\t],\n"
    "\n"
    "\t\t\t\trequiredScripts: [\n"
    "\t\t\t\t\t'/oriel/system-debug.js'\n"
    "\t\t\t\t]\n"
    "\t\t\t});\n"
    "\t\t\t";

inline constexpr std::string_view kImporterPlain =
    "\n"
    "\t\t\tExt.define('Oriel.boot.Importer', {\n"
    "\t\t\t\t\n"
    "\t\t\t\tsingleton: true,\n"
    "\n"
    "\t\t\t\tmixins: [\n"
    "\t\t\t\t\t'Ext.mixin.Mashup'\n"
    "\t\t\t\t],\n"
    "\n"
    "\t\t\t\trequiredScripts: [\n"
    "\t\t\t\t\t'/oriel/system.js'\n"
    "\t\t\t\t]\n"
    "\t\t\t});\n"
    "\t\t\t";

}  // namespace api
