#pragma once

#include <optional>
#include <string>

#include "commands/creator/sdk_download.h"
#include "shell/window.h"

namespace korrin::creator {

// The creator folder's entries.
struct SdkPaths {
  std::string creator_folder;
  std::string archive;  // ext-6.6.0.zip, as received; kept after unpacking
  std::string folder;   // ext-6.6.0, the unpacked SDK
};

// Said once by a run that finds another run fetching or unpacking the SDK, before it waits.
inline constexpr const char* kWaitingForAnotherWindow =
    "Waiting for another window's download of ext-6.6.0\n";

SdkPaths sdk_paths(const std::string& creator_folder);

// Makes sure the Ext JS SDK is unpacked in the creator folder ("korrin" in the local
// application-data folder), downloading and unpacking only what is missing. Holds the creator
// folder's lock meanwhile; a run that finds it held says so on the window, then waits. An archive
// that fails to unpack is removed, so the next run downloads it again. Returns the SDK folder, or
// nothing once the failure has been reported on the window.
std::optional<std::string> ensure_sdk(shell::Window& window,
                                      const SdkDownloadOptions& options = {});

// The same in a given creator folder.
std::optional<std::string> ensure_sdk_in(shell::Window& window, const std::string& creator_folder,
                                         const SdkDownloadOptions& options = {});

}  // namespace korrin::creator
