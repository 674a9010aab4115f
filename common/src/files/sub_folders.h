#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace common {

// Windows' test of one folder-listing entry, from what the listing itself reports: the directory
// attribute (0x10) makes a folder, except for a name-surrogate reparse point (attribute 0x400 with
// tag bit 0x20000000: symbolic links and junctions). Other reparse points, such as cloud
// placeholders, stay folders.
constexpr bool counts_as_folder(std::uint32_t attributes, std::uint32_t reparse_tag) {
  constexpr std::uint32_t kDirectory = 0x10;
  constexpr std::uint32_t kReparsePoint = 0x400;
  constexpr std::uint32_t kNameSurrogate = 0x20000000;
  if ((attributes & kDirectory) == 0) return false;
  return (attributes & kReparsePoint) == 0 || (reparse_tag & kNameSurrogate) == 0;
}

// The names of the sub-folders of `folder` in listing order, as text (what is not valid Unicode
// becomes U+FFFD). Links to folders are never listed; entries that cannot be read are skipped, and
// a folder that cannot be listed gives none.
std::vector<std::string> list_sub_folders(const std::string& folder);

}  // namespace common
