#pragma once

#include <string>
#include <string_view>

#include "result.h"
#include "shell/window.h"

namespace korrin::runners {

// The path of a tool's executable: the "bin" folder in the program's resource folder, then the
// tool's name with the platform's executable ending. Fails only when the resource folder is
// unknown.
common::Result<std::string> tool_path(shell::App& app, std::string_view name);

}  // namespace korrin::runners
