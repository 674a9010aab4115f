#include "commands/lists/list_files.h"

#include <fmt/format.h>

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "commands/bodies.h"
#include "commands/lists/list_text.h"
#include "files/files.h"
#include "files/folder_lock.h"
#include "files/known_folders.h"
#include "text/os_error.h"
#include "files/regular_file.h"
#include "files/replace_file.h"
#include "text/utf8.h"
#include "text/utf8_path.h"

namespace korrin::api {
namespace {

constexpr std::string_view kNotUtf8 = "stream did not contain valid UTF-8";

bool can_read_metadata(const std::string& path) {
  std::error_code error;
  (void)std::filesystem::status(path, error);
  return !error;
}

// Why loading refuses a list file's bytes once read, if it does: more than 16 MiB, or not UTF-8.
common::Status check_read_bytes(std::string_view bytes) {
  if (auto fits = common::within_read_limit(bytes.size()); !fits) return fits;
  if (!common::utf8::is_valid(bytes)) return common::Error{std::string(kNotUtf8)};
  return common::Ok{};
}

// The text of a regular file of at most 16 MiB, which must be UTF-8; fails with the system's text
// or the reason it was not read.
common::Result<std::string> read_text_file(const std::string& path) {
  auto bytes = common::read_regular_file(path);
  if (!bytes) return bytes;
  if (auto accepted = check_read_bytes(*bytes); !accepted) return common::Error{accepted.error()};
  return bytes;
}

// What the program last read from or wrote to a list file. A save replaces only a file that still
// holds it, so that an edit made on disk meanwhile is not overwritten by an older copy.
struct Fingerprint {
  std::size_t size;
  std::size_t hash;
  bool operator==(const Fingerprint&) const = default;
};

Fingerprint fingerprint_of(std::string_view bytes) {
  return {bytes.size(), std::hash<std::string_view>{}(bytes)};
}

// One load or save at a time, each with the fingerprints of the list files by path.
std::timed_mutex list_files_mutex;
std::map<std::string, Fingerprint> known_contents;

// The list folder, created, and locked against every other program of the user that loads or
// saves the lists: a save's check and its replacement are one step, and a load never reads the
// Oriel pair halfway through another program's save. The system drops the lock when its holder
// ends, however it ends.
struct LockedListDir {
  std::string path;
  common::FolderLock lock;
};

// The list folder, locked, with this program's own loads and saves kept out too. The limit holds
// for the two waits together.
struct LockedLists {
  std::unique_lock<std::timed_mutex> own;
  LockedListDir dir;
};

common::Result<LockedLists> lock_lists(const ListLockWait& wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait.limit;
  auto dir = create_list_config_dir();
  if (!dir) return common::Error{dir.error()};
  auto failed = [&](std::string_view why) {
    return common::Error{fmt::format(
        "Could not lock trimlet config directory {}: {}", *dir,
        why == common::kLockStillHeld ? common::lock_wait_ended(wait.limit) : std::string(why))};
  };
  std::unique_lock own(list_files_mutex, std::defer_lock);
  if (!own.try_lock_until(deadline)) return failed(common::kLockStillHeld);
  const auto left =
      std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 deadline - std::chrono::steady_clock::now()));
  auto lock = common::FolderLock::acquire(*dir, wait.told, left);
  if (!lock) return failed(lock.error());
  return LockedLists{std::move(own), {std::move(*dir), std::move(*lock)}};
}

// Fails when the file at `path` holds something other than what the lists were loaded from or
// last saved as. A missing file holds nothing that could be lost.
common::Status unchanged_since_known(const std::string& path) {
  if (!can_read_metadata(path)) return common::Ok{};
  auto bytes = common::read_regular_file(path);
  if (!bytes) return common::Error{bytes.error()};
  const auto known = known_contents.find(path);
  if (known == known_contents.end()) {
    return common::Error{"the file was not loaded; load the lists first"};
  }
  if (known->second != fingerprint_of(*bytes)) {
    return common::Error{
        "the file was changed on disk after the lists were loaded; load the lists again"};
  }
  return common::Ok{};
}

common::Result<std::string> install_default_copy(shell::App& app, const std::string& path,
                                                 const ListFile& file) {
  auto resources = app.resource_dir();
  if (!resources) {
    return common::Error{
        fmt::format("Could not find bundled trimlet resource: {}", file.default_copy)};
  }
  const std::string default_path =
      common::path_text(common::utf8_path(*resources) / std::filesystem::path(file.default_copy));
  auto text = read_text_file(default_path);
  if (!text) {
    return common::Error{
        fmt::format("Could not read bundled trimlet resource {}: {}", default_path, text.error())};
  }
  if (auto written = common::replace_file(path, *text); !written) {
    return common::Error{
        fmt::format("Could not create trimlet file {}: {}", path, written.error())};
  }
  return text;
}

}  // namespace

common::Result<std::string> list_config_dir() {
  const auto roaming = common::roaming_app_data_dir();
  if (!roaming) {
    return common::Error{"Could not resolve a configuration directory for trimlet list files."};
  }
  return common::join_path(common::join_path(*roaming, "korrin"), "trimlet");
}

common::Result<std::string> create_list_config_dir() {
  auto dir = list_config_dir();
  if (!dir) return dir;
  std::error_code error;
  std::filesystem::create_directories(*dir, error);
  if (error) {
    return common::Error{fmt::format("Could not create trimlet config directory {}: {}", *dir,
                                     common::os_error_text(error.value()))};
  }
  return dir;
}

common::Result<std::string> read_or_install_list_file(shell::App& app, const std::string& list_dir,
                                                      const ListFile& file) {
  const std::string path = common::join_path(list_dir, std::string(file.name));
  if (!can_read_metadata(path)) return install_default_copy(app, path, file);
  auto text = read_text_file(path);
  if (!text) {
    return common::Error{fmt::format("Could not read trimlet file {}: {}", path, text.error())};
  }
  return text;
}

common::Result<TrimletLists> load_trimlet_lists(shell::App& app, const ListLockWait& wait) {
  auto locked = lock_lists(wait);
  if (!locked) return common::Error{locked.error()};
  const std::string& dir = locked->dir.path;
  // No save runs while the lock is held, so every staged copy here is one that a save ended
  // without committing or discarding (killed, or its machine stopped).
  constexpr std::string_view kNames[] = {kSablonList.name, kOrielList.name, kOrielBoot.name};
  common::remove_staged_copies(dir, kNames);
  TrimletLists lists;
  const std::pair<const ListFile*, std::string*> files[] = {
      {&kSablonList, &lists.i_list}, {&kOrielList, &lists.p_list}, {&kOrielBoot, &lists.p_boot}};
  std::map<std::string, Fingerprint> loaded;
  for (const auto& [file, field] : files) {
    auto text = read_or_install_list_file(app, dir, *file);
    if (!text) return common::Error{text.error()};
    auto lines = json_list_to_lines(*text, file->name);
    if (!lines) return common::Error{lines.error()};
    *field = std::move(*lines);
    loaded[common::join_path(dir, std::string(file->name))] = fingerprint_of(*text);
  }
  // Only lists that reach the interface may be saved over: a failed load changes nothing here.
  for (auto& [path, fingerprint] : loaded) known_contents[path] = fingerprint;
  return lists;
}

common::Result<TrimletLists> get_trimlet_lists(shell::App& app) {
  return load_trimlet_lists(app);
}

common::Status save_trimlet_lists(shell::App& app, const std::string& system,
                                  const std::string& i_list, const std::string& p_list,
                                  const std::string& p_boot) {
  return save_lists(app, system, i_list, p_list, p_boot);
}

common::Status save_lists(shell::App&, const std::string& system, const std::string& i_list,
                          const std::string& p_list, const std::string& p_boot,
                          const ListLockWait& wait) {
  auto locked = lock_lists(wait);
  if (!locked) return common::Error{locked.error()};
  const std::string& dir = locked->dir.path;
  std::vector<std::pair<const ListFile*, const std::string*>> chosen;
  if (system == "i") {
    chosen = {{&kSablonList, &i_list}};
  } else {
    chosen = {{&kOrielList, &p_list}, {&kOrielBoot, &p_boot}};
  }
  auto refused = [](const std::string& path, const std::string& reason) {
    return common::Error{fmt::format("Could not save trimlet file {}: {}", path, reason)};
  };
  // Every text is turned into its file, and checked as loading would read it, before any file is
  // written: a list saved must load again.
  std::vector<std::string> paths;
  std::vector<std::string> texts;
  for (const auto& [file, list] : chosen) {
    paths.push_back(common::join_path(dir, std::string(file->name)));
    texts.push_back(lines_to_json_list(*list));
    if (auto accepted = check_read_bytes(texts.back()); !accepted) {
      return refused(paths.back(), accepted.error());
    }
    if (auto lines = json_list_to_lines(texts.back(), file->name); !lines) {
      return refused(paths.back(), lines.error());
    }
  }
  for (const auto& path : paths) {
    if (auto unchanged = unchanged_since_known(path); !unchanged) {
      return refused(path, unchanged.error());
    }
  }
  // Staged and renamed over the lists, all or none, so that a failure leaves every list whole.
  std::vector<common::FileContent> contents;
  for (std::size_t i = 0; i < paths.size(); ++i) contents.push_back({paths[i], texts[i]});
  if (auto failure = common::replace_files(contents)) {
    return refused(paths[failure->index], failure->error);
  }
  for (std::size_t i = 0; i < paths.size(); ++i)
    known_contents[paths[i]] = fingerprint_of(texts[i]);
  return common::Ok{};
}

}  // namespace korrin::api
