#pragma once

#include <array>
#include <string_view>

// The file lists built into trimlet, each in its order of concatenation. Rows are expanded when a
// job reads them.
namespace builtin {

extern const std::array<std::string_view, 34> SablonUxFiles;
extern const std::array<std::string_view, 12> SablonSystemFiles;
extern const std::array<std::string_view, 43> OrielBootFiles;
extern const std::array<std::string_view, 248> OrielSystemFiles;
extern const std::array<std::string_view, 1> OrielSystemExtras;
extern const std::array<std::string_view, 6> OrielStyleFiles;
extern const std::array<std::string_view, 2> OrielStyleExtras;

}  // namespace builtin
