/*
 * Runs the creator's two modes by starting Sencha Cmd. run expands the target path, then either
 * ensures the SDK and generates one application, or generates one theme per base theme inside the
 * existing project folder. Every Sencha Cmd start goes through run_sencha, which reports a start
 * failure and relays the child's output. A nonzero exit is not treated as a failure.
 */
#include "commands/creator/theme_run.h"

#include <fmt/format.h>

#include <filesystem>

#include "commands/creator/creator_events.h"
#include "commands/creator/ensure_sdk.h"
#include "commands/creator/theme_name.h"
#include "relay/child_relay.h"
#include "text/expand_path.h"
#include "process/process.h"
#include "text/utf8.h"

namespace korrin::creator {
namespace {

// The path as valid UTF-8 without "\\?", so Sencha Cmd gets a plain path: "\\?\C:\a" becomes
// "\C:\a".
std::string path_text(const std::filesystem::path& path) {
  return without_extended_prefix(common::utf8::to_valid(path.native()));
}

// Starts one Sencha Cmd and relays both its streams; false once a start failure is reported.
bool run_sencha(shell::Window& window, const CreatorOptions& options, std::vector<std::string> args,
                std::string working_dir) {
  // Both streams are piped so that relay_child_output can forward them while the child runs.
  auto child = common::Process::start({.program = options.sencha,
                                       .args = std::move(args),
                                       .working_dir = std::move(working_dir),
                                       .stdout_mode = common::Stdio::pipe,
                                       .stderr_mode = common::Stdio::pipe});
  // Only a failed start stops the run. It is reported here, and the caller turns false into
  // RunEnd::stopped.
  if (!child) {
    send_error(window, fmt::format("Error: {}\n", child.error()));
    return false;
  }
  // Standard output and standard error both go out as creator-status events, with options.pause
  // before each chunk.
  relay::relay_child_output(*child, window, {.event = "creator-status"},
                            relay::StreamRelay{"creator-status"}, options.pause);
  // Sencha Cmd's exit status says nothing the log has not shown.
  (void)child->wait();
  return true;
}

RunEnd create_project(const ThemeArgs& args, const std::filesystem::path& root,
                      shell::Window& window, const CreatorOptions& options) {
  // A given creator_folder overrides where the SDK is kept. Either call yields the SDK folder, or
  // nothing.
  std::optional<std::string> sdk =
      options.creator_folder ? ensure_sdk_in(window, *options.creator_folder, options.download)
                             : ensure_sdk(window, options.download);
  // Nothing means the SDK could not be provided; no further error is sent from here.
  if (!sdk) return RunEnd::stopped;
  std::string app_folder = path_text(root / args.name);
  bool started =
      run_sencha(window, options, project_arguments(path_text(*sdk), args.name, app_folder), "");
  return started ? RunEnd::success : RunEnd::stopped;
}

RunEnd generate_themes(const ThemeArgs& args, const std::filesystem::path& root,
                       shell::Window& window, const CreatorOptions& options) {
  // Each theme is generated with the project folder as the working directory, the folder Sencha
  // Cmd generates the theme into.
  std::string project_folder = (root / args.project).native();
  // Themes are made in the order `extends` lists them. The first failed start stops the loop, and
  // themes already generated stay.
  for (const std::string& base : args.extends) {
    std::string theme = derive_theme_name(base, args.name);
    if (!run_sencha(window, options, theme_arguments(base, theme), project_folder)) {
      return RunEnd::stopped;
    }
  }
  return RunEnd::success;
}

}  // namespace

std::vector<std::string> project_arguments(const std::string& sdk_folder, const std::string& name,
                                           const std::string& app_folder) {
  // For SDK "C:\ext", name "app" and folder "C:\w\app" this gives: -sdk C:\ext generate app
  // -classic app C:\w\app.
  return {"-sdk", sdk_folder, "generate", "app", "-classic", name, app_folder};
}

std::vector<std::string> theme_arguments(const std::string& base, const std::string& theme) {
  return {"generate", "theme", "--extend", base, theme};
}

std::string without_extended_prefix(std::string text) {
  constexpr std::string_view kPrefix = "\\\\?";
  std::string out;
  std::size_t from = 0;
  // Each pass copies the text up to the next prefix and resumes after its three characters; the
  // tail after the last match is appended at the end.
  for (std::size_t at = text.find(kPrefix); at != std::string::npos; at = text.find(kPrefix, from)) {
    out.append(text, from, at - from);
    from = at + kPrefix.size();
  }
  out.append(text, from);
  return out;
}

RunEnd run(const ThemeArgs& args, shell::Window& window, const CreatorOptions& options) {
  // Expansion failures are reported as "Error: …" before anything else runs.
  auto root = common::expand_path(args.path);
  if (!root) {
    send_error(window, fmt::format("Error: {}\n", root.error()));
    return RunEnd::stopped;
  }
  std::filesystem::path root_path(*root);
  // args.create picks project mode; otherwise theme mode.
  return args.create ? create_project(args, root_path, window, options)
                     : generate_themes(args, root_path, window, options);
}

}  // namespace korrin::creator
