/*
 * Finds a bundled tool's executable in the "bin" folder under the application's resource folder.
 */
#include "commands/tools/tool_path.h"

#include <filesystem>

#include "process/process.h"
#include "text/utf8_path.h"

namespace korrin::runners {

common::Result<std::string> tool_path(shell::App& app, std::string_view name) {
  auto resources = app.resource_dir();
  // A resource-folder failure is passed on as is. Otherwise, for example, "kilnery" becomes
  // <resources>/bin/kilnery followed by common::kExecutableSuffix.
  if (!resources) return resources;
  std::string file(name);
  file += common::kExecutableSuffix;
  return common::path_text(common::utf8_path(*resources) / "bin" / file);
}

}  // namespace korrin::runners
