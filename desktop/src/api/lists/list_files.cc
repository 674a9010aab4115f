/*
 * Finds the trimlet list folder under the roaming app-data folder, creates it when needed, and
 * reads three JSON list files from it. Any list file that is missing is first installed from the
 * bundled resource copy. Loading turns each file's JSON text into lines with json_list_to_lines,
 * filling one TrimletLists field per file. Saving turns lines back into JSON with
 * lines_to_json_list and writes only the files of the chosen system. Each step returns a Result
 * whose error text names the file, and the first failure ends the whole load or save.
 */
#include "api/lists/list_files.h"

#include <fmt/format.h>

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "api/bodies.h"
#include "api/lists/list_text.h"
#include "files.h"
#include "known_folders.h"
#include "os_error.h"
#include "regular_file.h"
#include "replace_file.h"
#include "utf8.h"
#include "utf8_path.h"

namespace korrin::api {
namespace {

// Error text returned when a file's bytes were read but are not valid UTF-8.
constexpr std::string_view kNotUtf8 = "stream did not contain valid UTF-8";

// The text of a regular file of at most 16 MiB, which must be UTF-8; fails with the system's text
// or the reason it was not read.
common::Result<std::string> read_text_file(const std::string& path) {
  auto bytes = common::read_regular_file(path);
  // A read failure passes through unchanged; only bytes that were read are checked, so an invalid
  // file gives kNotUtf8 instead of its bytes.
  if (bytes && !common::utf8::is_valid(*bytes)) return common::Error{std::string(kNotUtf8)};
  return bytes;
}

// Any status error counts as unreadable, not only absence: the error_code overload sets the error
// for a path that does not exist.
bool can_read_metadata(const std::string& path) {
  std::error_code error;
  (void)std::filesystem::status(path, error);
  return !error;
}

// Reads the bundled copy under the app's resource folder, requires it to be UTF-8, writes it to
// path with replace_file, and returns the written text so the caller can parse it without reading
// the file again.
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

// Fails only when the roaming folder cannot be resolved; the folder is neither checked nor created
// here.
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
  // create_directories reports no error when the folder already exists, so this can run before
  // every load and save.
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
  // A path whose status cannot be read is installed from its default copy, and the installed text
  // is returned as a read would return it.
  if (!can_read_metadata(path)) return install_default_copy(app, path, file);
  auto text = read_text_file(path);
  if (!text) {
    return common::Error{fmt::format("Could not read trimlet file {}: {}", path, text.error())};
  }
  return text;
}

common::Result<TrimletLists> load_trimlet_lists(shell::App& app) {
  auto dir = create_list_config_dir();
  if (!dir) return common::Error{dir.error()};
  TrimletLists lists;
  // Pairs each file with the field it fills, in reading order: the sablon list into i_list, then
  // the two oriel files into p_list and p_boot.
  const std::pair<const ListFile*, std::string*> files[] = {
      {&kSablonList, &lists.i_list}, {&kOrielList, &lists.p_list}, {&kOrielBoot, &lists.p_boot}};
  for (const auto& [file, field] : files) {
    auto text = read_or_install_list_file(app, *dir, *file);
    if (!text) return common::Error{text.error()};
    auto lines = json_list_to_lines(*text, file->name);
    // A parse failure ends the load just as a read failure does, and the partly filled lists are
    // discarded.
    if (!lines) return common::Error{lines.error()};
    *field = std::move(*lines);
  }
  return lists;
}

// Same result as load_trimlet_lists, including the installation of missing files.
common::Result<TrimletLists> get_trimlet_lists(shell::App& app) {
  return load_trimlet_lists(app);
}

// The app is not used. A system of "i" writes only sablon-list.json from i_list; any other value,
// even empty, writes oriel-list.json and oriel-boot.json from p_list and p_boot.
common::Status save_trimlet_lists(shell::App&, const std::string& system, const std::string& i_list,
                                  const std::string& p_list, const std::string& p_boot) {
  auto dir = create_list_config_dir();
  if (!dir) return common::Error{dir.error()};
  std::vector<std::pair<const ListFile*, const std::string*>> chosen;
  if (system == "i") {
    chosen = {{&kSablonList, &i_list}};
  } else {
    chosen = {{&kOrielList, &p_list}, {&kOrielBoot, &p_boot}};
  }
  // Every text is turned into its file before any file is written.
  std::vector<std::string> texts;
  for (const auto& [file, list] : chosen) texts.push_back(lines_to_json_list(*list));
  // Files are written in the order chosen, and the first failed write returns with that file's
  // path.
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    const std::string path = common::join_path(*dir, std::string(chosen[i].first->name));
    // Staged and renamed over the list, so a failed write leaves the previous list whole.
    if (auto written = common::replace_file(path, texts[i]); !written) {
      return common::Error{
          fmt::format("Could not save trimlet file {}: {}", path, written.error())};
    }
  }
  return common::Ok{};
}

}  // namespace korrin::api
