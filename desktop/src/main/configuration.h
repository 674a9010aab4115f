#pragma once

#include "shell/app_config.h"

namespace korrin {

// The configuration compiled into the program: identity, windows, pages and icon.
shell::app_config configuration();

}  // namespace korrin
