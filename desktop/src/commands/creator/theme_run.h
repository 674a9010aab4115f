#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "commands/creator/sdk_download.h"
#include "records/records.h"
#include "relay/status_events.h"
#include "shell/window.h"

namespace korrin::creator {

struct CreatorOptions {
  // Sencha Cmd, by the bare name the program search resolves; tests give a path.
  std::string sencha = "sencha";
  // The pause before each relayed chunk.
  std::chrono::milliseconds pause = relay::kEventPause;
  // Where the SDK is kept; the local application-data folder's "korrin" when not given.
  std::optional<std::string> creator_folder;
  SdkDownloadOptions download;
};

enum class RunEnd { success, stopped };

// Sencha Cmd's arguments for a new classic application `name` in `app_folder`.
std::vector<std::string> project_arguments(const std::string& sdk_folder, const std::string& name,
                                           const std::string& app_folder);
// Sencha Cmd's arguments for a theme `theme` extending `base`.
std::vector<std::string> theme_arguments(const std::string& base, const std::string& theme);

// Drops every "\\?" (the start of an extended-length prefix; a backslash after it stays).
std::string without_extended_prefix(std::string text);

// One creator run in the mode `args.create` selects: project mode provides the SDK and lets
// Sencha Cmd generate an application; theme mode lets it generate one theme per `extends` entry in
// the project folder. Sencha Cmd's output goes to the window as creator-status events; every
// failure is reported as one creator-error before the run returns stopped.
RunEnd run(const ThemeArgs& args, shell::Window& window, const CreatorOptions& options = {});

}  // namespace korrin::creator
