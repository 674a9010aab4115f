#pragma once

#include <optional>
#include <string>

// The user's standard folders. Each lookup gives nothing when the system names no usable folder;
// callers word their own failure.
namespace common {

// The user's profile (home) folder.
std::optional<std::string> profile_dir();

// Where per-user settings roam with the user (list files live here).
std::optional<std::string> roaming_app_data_dir();

// Where per-user data stays on this machine (downloads, unpacked archives).
std::optional<std::string> local_app_data_dir();

// The user's temporary folder.
std::string temp_dir();

}  // namespace common
