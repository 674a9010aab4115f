#include "commands/scans/folder_listing.h"
#include "files/sub_folders.h"

namespace korrin::scans {

// The listing's own attributes tell junctions and symbolic links apart from folders; file names
// are UTF-16 here, so their text is already the name.
std::vector<std::string> list_sub_folders(const std::string& folder) {
  return common::list_sub_folders(folder);
}

}  // namespace korrin::scans
