#pragma once

#include <chrono>
#include <string>

#include "commands/creator/download_limits.h"
#include "commands/creator/sdk_settings.h"
#include "shell/window.h"

namespace korrin::creator {

// The archive's path on the download server.
inline constexpr const char* kRemoteSdkArchive = "/webfiles/download/Tools/ext-6.6.0.zip";

struct SdkDownloadOptions {
  // The pause after each progress event.
  std::chrono::milliseconds progress_pause{10};
  DownloadLimits limits;
};

enum class DownloadEnd {
  complete,
  failed,       // nothing worth keeping was received
  quit_failed,  // the whole archive was received, but the server refused QUIT
};

// Fetches the SDK archive by FTP into `archive_path`: connect, log in, TYPE I,
// SIZE, passive RETR, QUIT. Sends "Downloading ext-6.6.0\n", "Downloading: 0%\n", the progress of
// each read and "Donwloading complete\n" as creator-status events on `window`; every failure is
// reported by one creator-error event.
DownloadEnd download_sdk_archive(shell::Window& window, const SdkFtpSettings& settings,
                                 const std::string& archive_path,
                                 const SdkDownloadOptions& options);

}  // namespace korrin::creator
