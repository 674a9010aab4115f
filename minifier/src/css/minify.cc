#include "css/minify.h"

namespace css {

// Placeholder until the minifier lands: returns the sheet unchanged.
common::Result<std::string> minify(std::string_view sheet, int) { return std::string(sheet); }

}  // namespace css
