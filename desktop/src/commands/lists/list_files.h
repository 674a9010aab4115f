#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "records/records.h"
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

// How long a load or save waits for another program that holds the list folder's lock before it
// gives up, and whom it tells that it waits.
inline constexpr std::chrono::milliseconds kListLockLimit{10'000};

struct ListLockWait {
  std::function<void()> told;  // called once, when the lock is found held
  std::chrono::milliseconds limit = kListLockLimit;
};

// `korrin/trimlet` in the roaming configuration folder, or the failure text.
common::Result<std::string> list_config_dir();

// list_config_dir(), created with its missing parents.
common::Result<std::string> create_list_config_dir();

// The list file's text; a file that cannot be found is first installed byte for byte from its
// default copy under the application's resource folder. An existing file is never rewritten.
common::Result<std::string> read_or_install_list_file(shell::App& app, const std::string& list_dir,
                                                      const ListFile& file);

// The three lists, each file read (or installed) and parsed in turn; the first failure ends it.
// Staged copies that ended saves left in the list folder are removed first.
common::Result<TrimletLists> load_trimlet_lists(shell::App& app, const ListLockWait& wait = {});

common::Status save_lists(shell::App& app, const std::string& system, const std::string& i_list,
                          const std::string& p_list, const std::string& p_boot,
                          const ListLockWait& wait = {});

}  // namespace korrin::api
