#pragma once

#include <string>
#include <string_view>
#include <vector>

// Reading folders for the scan commands. Nothing here fails: what cannot be read is left out.
namespace korrin::scans {

// The file names of the sub-folders of `folder`, as the file system holds them, in the order the
// listing gives them. A symbolic link is never a folder here, wherever it points; an entry that
// cannot be read is skipped.
std::vector<std::string> list_sub_folders(const std::string& folder);

// A file name as text: bytes that are not UTF-8 become U+FFFD.
std::string folder_name_text(const std::string& file_name);

// Whether `marker` exists inside `folder`, as a file or a folder; links are followed.
bool has_marker(const std::string& folder, std::string_view marker);

// Sorts names by their UTF-8 bytes, keeping equal names in their order.
void sort_by_bytes(std::vector<std::string>& names);

}  // namespace korrin::scans
