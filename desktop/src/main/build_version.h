#pragma once

namespace korrin {

// This build's version: the product's version, then '+' and the commits since it was set.
extern const char kBuildVersion[];

}  // namespace korrin
