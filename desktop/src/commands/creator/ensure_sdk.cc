#include "commands/creator/ensure_sdk.h"

#include <fmt/format.h>

#include <filesystem>
#include <system_error>

#include "commands/creator/creator_events.h"
#include "commands/creator/sdk_settings.h"
#include "commands/creator/unzip.h"
#include "files/files.h"
#include "files/folder_lock.h"
#include "files/known_folders.h"
#include "text/os_error.h"

namespace korrin::creator {
namespace {

namespace fs = std::filesystem;

// Work in progress carries these suffixes until it is complete, so a run that fails or is cut
// short never leaves anything the next run takes for the finished archive or folder.
constexpr const char* kPartialSuffix = ".partial";

bool is_present(const std::string& path) {
  std::error_code error;
  fs::file_status status = fs::status(path, error);
  return !error && status.type() != fs::file_type::not_found;
}

common::Status remove_everything(const std::string& path) {
  std::error_code error;
  fs::remove_all(path, error);
  if (error) return common::Error{common::os_error_text(error.value())};
  return common::Ok{};
}

// Empties the folder but keeps it: its lock lives on the folder itself.
common::Status remove_content(const std::string& folder) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (auto removed = remove_everything(it->path()); !removed) return removed;
  }
  if (error) return common::Error{common::os_error_text(error.value())};
  return common::Ok{};
}

std::optional<std::string> stop_with(shell::Window& window, const std::string& text) {
  send_error(window, fmt::format("Error: {}\n", text));
  return std::nullopt;
}

std::optional<std::string> unpack(shell::Window& window, const SdkPaths& paths) {
  send_status(window, "Unzipping ext-6.6.0\n");
  std::string staging = paths.folder + kPartialSuffix;
  common::Status unpacked = remove_everything(staging);
  if (unpacked) unpacked = unzip(paths.archive, staging);
  if (unpacked) unpacked = common::move_file(staging, paths.folder);
  if (!unpacked) {
    // An archive that does not unpack would fail every later run the same way: fetch it afresh.
    (void)remove_everything(staging);
    auto removed = common::remove_file_if_exists(paths.archive);
    std::string outcome =
        removed ? "the SDK archive was removed and will be downloaded again"
                : fmt::format("the SDK archive could not be removed: {}", removed.error());
    send_error(window, fmt::format("Extraction error: {}; {}\n", unpacked.error(), outcome), false,
               true);
    return std::nullopt;
  }
  send_status(window, "Unzipping complete\n");
  return paths.folder;
}

std::optional<std::string> download_and_unpack(shell::Window& window, const SdkPaths& paths,
                                               const SdkDownloadOptions& options) {
  // Read before anything is removed, so a missing setting costs nothing.
  auto settings = read_sdk_ftp_settings();
  if (!settings) return stop_with(window, settings.error());
  if (auto removed = remove_content(paths.creator_folder); !removed) {
    return stop_with(window,
                     fmt::format("Could not remove {}: {}", paths.creator_folder, removed.error()));
  }
  std::string partial = paths.archive + kPartialSuffix;
  const DownloadEnd end = download_sdk_archive(window, *settings, partial, options);
  if (end == DownloadEnd::failed) {
    (void)common::remove_file_if_exists(partial);
    return std::nullopt;
  }
  if (auto moved = common::move_file(partial, paths.archive); !moved) {
    (void)common::remove_file_if_exists(partial);
    if (end == DownloadEnd::quit_failed) return std::nullopt;  // already reported
    return stop_with(window, fmt::format("Could not keep {}: {}", paths.archive, moved.error()));
  }
  // A refused QUIT ends the run, but the archive is whole: the next run unpacks it.
  if (end == DownloadEnd::quit_failed) return std::nullopt;
  return unpack(window, paths);
}

}  // namespace

SdkPaths sdk_paths(const std::string& creator_folder) {
  return {creator_folder, common::join_path(creator_folder, "ext-6.6.0.zip"),
          common::join_path(creator_folder, "ext-6.6.0")};
}

std::optional<std::string> ensure_sdk(shell::Window& window, const SdkDownloadOptions& options) {
  std::optional<std::string> local_data = common::local_app_data_dir();
  if (!local_data) return stop_with(window, "Could not find the local application-data folder");
  return ensure_sdk_in(window, common::join_path(*local_data, "korrin"), options);
}

std::optional<std::string> ensure_sdk_in(shell::Window& window, const std::string& creator_folder,
                                         const SdkDownloadOptions& options) {
  SdkPaths paths = sdk_paths(creator_folder);
  // A plain file in the folder's place goes, as the folder would before a download.
  std::error_code error;
  if (fs::status(creator_folder, error).type() == fs::file_type::regular) {
    if (auto removed = remove_everything(creator_folder); !removed) {
      return stop_with(window,
                       fmt::format("Could not remove {}: {}", creator_folder, removed.error()));
    }
  }
  // One run at a time checks, fetches and unpacks; a second waits, then finds the SDK in place.
  auto lock = common::FolderLock::acquire(
      creator_folder, [&window] { send_status(window, kWaitingForAnotherWindow); });
  if (!lock) {
    return stop_with(window, fmt::format("Could not lock {}: {}", creator_folder, lock.error()));
  }
  if (!is_present(paths.archive)) return download_and_unpack(window, paths, options);
  if (is_present(paths.folder)) return paths.folder;
  return unpack(window, paths);
}

}  // namespace korrin::creator
