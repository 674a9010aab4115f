#pragma once

#include <string>
#include <vector>

#include "records/records.h"
#include "result.h"
#include "shell/window.h"

// The bodies of the fifteen commands. A tool body reports its run as events on the calling
// window and returns when the run has ended; a query body returns its answer.
namespace korrin::api {

void packer(shell::Window& window, const PackerArgs& args);
void trimlet(shell::Window& window, const TrimletArgs& args);
void builder(shell::Window& window, const SablBuilderArgs& args);
void package(shell::Window& window, const PackageBuilderArgs& args);
void exporter(shell::Window& window, const ExportArgs& args);
void run_server(shell::Window& window, const ServerArgs& args);
void create_theme(shell::Window& window, const ThemeArgs& args);

std::vector<std::string> get_themes();
std::vector<Package> get_repoes(const std::string& path);
std::vector<Package> get_packages(const std::string& theme);
std::vector<Package> get_server_list(const std::string& path);
std::vector<ServerPackage> get_server_configs(const std::string& path, const std::string& server);
void update_title(shell::App& app, shell::Window& window, const std::string& title);

common::Result<TrimletLists> get_trimlet_lists(shell::App& app);
common::Status save_trimlet_lists(shell::App& app, const std::string& system,
                                  const std::string& i_list, const std::string& p_list,
                                  const std::string& p_boot);

// Thrown by a body that this build does not have yet; the task rejects the call with its text.
struct NotBuilt {
  std::string command;
};

}  // namespace korrin::api
