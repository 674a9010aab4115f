#pragma once

#include <string>
#include <string_view>

#include "args/records.h"
#include "result.h"
#include "shell/window.h"

// The three minifier list files in the user's configuration folder, installed from the default
// copies beside the program the first time each is missing. A save writes the one or two files of
// a system all or none, refuses a list that loading would refuse, and never overwrites a file that
// holds anything but what the program last loaded from it or saved to it. Loads and saves hold the
// list folder's lock, which the user's other programs honour too.
namespace korrin::api {

struct ListFile {
  std::string_view name;          // "sablon-list.json"
  std::string_view default_copy;  // relative to the resource folder
};

inline constexpr ListFile kSablonList{"sablon-list.json", "resources/trimlet/sablon-list.json"};
inline constexpr ListFile kOrielList{"oriel-list.json", "resources/trimlet/oriel-list.json"};
inline constexpr ListFile kOrielBoot{"oriel-boot.json", "resources/trimlet/oriel-boot.json"};

// `korrin/trimlet` in the roaming configuration folder, or the failure text.
common::Result<std::string> list_config_dir();

// list_config_dir(), created with its missing parents.
common::Result<std::string> create_list_config_dir();

// The list file's text; a file that cannot be found is first installed byte for byte from its
// default copy under the application's resource folder. An existing file is never rewritten.
common::Result<std::string> read_or_install_list_file(shell::App& app, const std::string& list_dir,
                                                      const ListFile& file);

// The three lists, each file read (or installed) and parsed in turn; the first failure ends it.
common::Result<TrimletLists> load_trimlet_lists(shell::App& app);

}  // namespace korrin::api
