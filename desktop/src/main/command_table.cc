/*
 * Maps each command name a page may call to a task. The task reads its parameters from the JSON
 * payload, runs the body and turns the outcome into an Answer: resolved with JSON text, or
 * rejected with a JSON string. run_command parses the payload only for commands that read it, and
 * catches every exception so that a failing body becomes a rejection. Tool commands go through
 * tool_task. When the payload names a run, tool_task books the run in the program's run book and
 * gives the body a RunWindow instead of the calling window.
 */
#include "main/command_table.h"

#include <fmt/format.h>

#include <array>
#include <exception>
#include <stdexcept>

#include "commands/bodies.h"
#include "commands/lists/list_files.h"
#include "records/argument_readers.h"
#include "relay/run_window.h"
#include "records/result_writers.h"
#include "runs/run_book.h"
#include "main/run_param.h"
#include "main/text_param.h"

namespace korrin {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kArgs = "args";
// This text is what told_to's callback emits as "trimlet-lists-waiting".
constexpr std::string_view kListsWaiting = "Waiting for another korrin to finish with the lists…";

// The answer text is the JSON literal null, for tasks that have no value to return.
Answer resolve_null() {
  return Answer{true, "null"};
}

struct ToolRun {
  std::string_view command;
  runs::RunTraits traits;
};

// What the book keeps of each tool command's runs.
const runs::RunTraits& traits_of(std::string_view command) {
  // Searched by exact name. Every tool_task command reaches this lookup when it is given a
  // numbered run. A command missing from the list throws, and run_command turns that into a
  // rejection.
  static const ToolRun kToolRuns[] = {
      {"packer", {.tool = "theme"}},
      {"trimlet", {.tool = "trimlet"}},
      {"builder", {.tool = "kilnery"}},
      {"package", {.tool = "kilnery"}},
      {"exporter", {.tool = "exporter", .deploying_rule = true, .error_ends_run = false}},
      {"run_server", {.tool = "server"}},
      {"create_theme", {.tool = "creator"}},
  };
  // Only exporter sets deploying_rule and turns off error_ends_run; every other entry sets only
  // its tool name.
  for (const auto& tool_run : kToolRuns) {
    if (tool_run.command == command) return tool_run.traits;
  }
  throw std::logic_error("a tool command without its run traits");
}

// Tasks of the seven tool commands: calling window, the record under `args`, then the run the
// events name when the page numbered it.
template <class Record,
          common::Result<Record> (*read)(std::string_view, std::string_view, const Json&),
          void (*body)(shell::Window&, const Record&)>
Answer tool_task(const TaskInput& input) {
  // Throws when the call has no window; run_command turns that into a rejection before anything
  // runs.
  shell::Window& window = input.calling_window();
  auto args = read(input.command, kArgs, input.payload);
  if (!args) return reject_with(args.error());
  // An error rejects the call; an empty optional means the page gave no run number.
  auto run = read_run_param(input.command, input.payload);
  if (!run) return reject_with(run.error());
  // Without a number, the body runs on the calling window and nothing is booked.
  if (!*run) {
    body(window, *args);
    return resolve_null();
  }
  // A numbered run is booked: its log outlives the page, and a second run of the command from the
  // same window waits for its end.
  auto logged = runs::RunBook::program().begin(window, {.run = **run,
                                                        .command = std::string(input.command),
                                                        .args = input.payload.at(kArgs),
                                                        .traits = traits_of(input.command)});
  // A booking failure rejects the call before the body runs.
  if (!logged) return reject_with(logged.error());
  // The body receives this wrapper, built from the booked log and the run number, in place of the
  // calling window.
  relay::RunWindow run_window(**logged, **run);
  body(run_window, *args);
  return resolve_null();
}

Answer get_themes_task(const TaskInput&) {
  // The names go out as a JSON array, in the order get_themes returns them.
  Json names = Json::array();
  for (auto& name : api::get_themes()) names.push_back(std::move(name));
  return resolve_with(names);
}

template <std::vector<Package> (*body)(const std::string&), const char* key>
Answer package_scan_task(const TaskInput& input) {
  // The key is a template argument, so one template serves all three scan commands, each with its
  // own parameter name.
  auto text = read_text_param(input.command, key, input.payload);
  if (!text) return reject_with(text.error());
  return resolve_with(packages_to_json(body(*text)));
}

// These are char arrays with linkage, not string_views, so that they can be non-type template
// arguments.
constexpr char kPath[] = "path";
constexpr char kTheme[] = "theme";

Answer update_title_task(const TaskInput& input) {
  shell::App& app = input.application();
  shell::Window& window = input.calling_window();
  auto title = read_text_param(input.command, "title", input.payload);
  if (!title) return reject_with(title.error());
  api::update_title(app, window, *title);
  return resolve_null();
}

// Tells the calling page that the lists wait for another program's lock.
api::ListLockWait told_to(const TaskInput& input) {
  // The pointer is copied into the callback, which the loader may call later; with no window, the
  // callback does nothing.
  shell::Window* window = input.window;
  return {[window] {
    if (window == nullptr) return;
    window->emit("trimlet-lists-waiting",
                 status_payload_json({false, false, std::string(kListsWaiting)}));
  }};
}

Answer get_trimlet_lists_task(const TaskInput& input) {
  auto lists = api::load_trimlet_lists(input.application(), told_to(input));
  if (!lists) return reject_with(lists.error());
  return resolve_with(trimlet_lists_to_json(*lists));
}

Answer save_trimlet_lists_task(const TaskInput& input) {
  shell::App& app = input.application();
  std::array<std::string, 4> texts;
  // The keys are in the order save_lists takes its texts. The first missing key rejects the call,
  // and nothing is saved.
  constexpr std::array<std::string_view, 4> kKeys = {"system", "iList", "pList", "pBoot"};
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    auto text = read_text_param(input.command, kKeys[i], input.payload);
    if (!text) return reject_with(text.error());
    texts[i] = std::move(*text);
  }
  auto saved = api::save_lists(app, texts[0], texts[1], texts[2], texts[3], told_to(input));
  if (!saved) return reject_with(saved.error());
  return resolve_null();
}

Answer get_server_configs_task(const TaskInput& input) {
  // Path is read before server; the first one that fails rejects the call.
  auto path = read_text_param(input.command, "path", input.payload);
  if (!path) return reject_with(path.error());
  auto server = read_text_param(input.command, "server", input.payload);
  if (!server) return reject_with(server.error());
  return resolve_with(server_packages_to_json(api::get_server_configs(*path, *server)));
}

Answer list_runs_task(const TaskInput& input) {
  // Lists only the runs booked under the calling window's label.
  return resolve_with(runs::RunBook::program().list(input.calling_window().label()));
}

// Each entry holds a name, whether the payload is read, the task, and where the task runs; entries
// without the fourth field run on the pool. Every tool_task command is matched in traits_of.
constexpr Command kCommands[] = {
    {"packer", true, tool_task<PackerArgs, packer_args_from_invoke, api::packer>, Runs::own_thread},
    {"trimlet", true, tool_task<TrimletArgs, trimlet_args_from_invoke, api::trimlet>,
     Runs::own_thread},
    {"builder", true, tool_task<SablBuilderArgs, sabl_builder_args_from_invoke, api::builder>,
     Runs::own_thread},
    {"package", true, tool_task<PackageBuilderArgs, package_builder_args_from_invoke, api::package>,
     Runs::own_thread},
    {"exporter", true, tool_task<ExportArgs, export_args_from_invoke, api::exporter>,
     Runs::own_thread},
    {"get_themes", false, get_themes_task},
    {"get_repoes", true, package_scan_task<api::get_repoes, kPath>},
    // The server relays its output on a thread of its own; the body only starts it.
    {"run_server", true, tool_task<ServerArgs, server_args_from_invoke, api::run_server>},
    {"get_packages", true, package_scan_task<api::get_packages, kTheme>},
    {"update_title", true, update_title_task},
    {"create_theme", true, tool_task<ThemeArgs, theme_args_from_invoke, api::create_theme>,
     Runs::own_thread},
    {"get_server_list", true, package_scan_task<api::get_server_list, kPath>},
    // Both may wait for the lists' lock, which another program holds as long as it likes.
    {"get_trimlet_lists", false, get_trimlet_lists_task, Runs::own_thread},
    {"save_trimlet_lists", true, save_trimlet_lists_task, Runs::own_thread},
    {"get_server_configs", true, get_server_configs_task},
    {"list_runs", false, list_runs_task},
};

// The payload as the page wrote it; a missing payload counts as an empty object.
common::Result<Json> parse_payload(std::string_view command, const std::string& text) {
  // With exceptions off, unparsable text becomes a discarded value instead of throwing.
  Json payload = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (payload.is_discarded()) {
    return common::Error{fmt::format("invalid payload for command `{}`: not JSON", command)};
  }
  // A payload written as JSON null counts as an empty object.
  if (payload.is_null()) return Json::object();
  // Arrays, strings, numbers and booleans are rejected; only objects pass.
  if (!payload.is_object()) {
    return common::Error{
        fmt::format("invalid payload for command `{}`: expected a JSON object", command)};
  }
  return payload;
}

}  // namespace

shell::Window& TaskInput::calling_window() const {
  // The throw surfaces as the rejection "command <name> failed: the call has no calling window".
  if (window == nullptr) throw std::logic_error("the call has no calling window");
  return *window;
}

shell::App& TaskInput::application() const {
  if (app == nullptr) throw std::logic_error("the call has no application handle");
  return *app;
}

const Command* find_command(std::string_view name) {
  // A linear scan with exact comparison; a name that matches no entry gives null.
  for (const auto& command : kCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

std::span<const Command> commands() {
  return kCommands;
}

Answer resolve_with(const Json& value) {
  return Answer{true, json_text(value)};
}

Answer reject_with(std::string_view text) {
  // The text is wrapped as a JSON string, so the page receives a quoted message, not raw text.
  return Answer{false, json_text(Json(text))};
}

Answer run_command(const Command& command, const shell::Call& call) {
  try {
    // This local stays alive through the task call, which matters because TaskInput holds only a
    // reference to it. It stays an empty object for commands that do not read the payload.
    Json payload = Json::object();
    if (command.reads_payload) {
      auto parsed = parse_payload(command.name, call.payload_json);
      if (!parsed) return reject_with(parsed.error());
      payload = std::move(*parsed);
    }
    return command.task(TaskInput{command.name, payload, call.window.get(), call.app});
  } catch (const api::NotBuilt& missing) {
    return reject_with(
        fmt::format("command {} is not built in this version of the program", missing.command));
  } catch (const std::exception& failure) {
    return reject_with(fmt::format("command {} failed: {}", command.name, failure.what()));
  } catch (...) {
    // Anything thrown that is not a std::exception is still turned into a rejection, so
    // run_command never lets an exception escape.
    return reject_with(fmt::format("command {} failed", command.name));
  }
}

}  // namespace korrin
