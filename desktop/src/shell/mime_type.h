#pragma once

#include <string_view>

namespace korrin::shell {

// Returns the content type a page file is served with, chosen by its extension.
std::string_view mime_type_for(std::string_view path);

}  // namespace korrin::shell
