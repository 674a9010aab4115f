#pragma once

#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

#include "shell/call.h"

// The fifteen commands the pages may call, each with the task that reads its parameters, runs its
// body and gives the answer.
namespace korrin {

// How a task answers its call: resolved or rejected with JSON text.
struct Answer {
  bool resolved = false;
  std::string json;
};

// What a task reads: the call's name, its parsed payload, its window and the application.
struct TaskInput {
  std::string_view command;
  const nlohmann::ordered_json& payload;
  shell::Window* window;
  shell::App* app;

  // The calling window; throws std::logic_error when the shell gave none.
  shell::Window& calling_window() const;
  // The application handle; throws std::logic_error when the shell gave none.
  shell::App& application() const;
};

using Task = Answer (*)(const TaskInput& input);

// Where a task runs: on a worker of the pool, or on a thread of its own because its body waits for
// a tool to end or for another program's lock.
enum class Runs { on_pool, own_thread };

struct Command {
  std::string_view name;
  bool reads_payload;  // false: the payload is never looked at, whatever it holds
  Task task;
  Runs runs = Runs::on_pool;
};

// The command named exactly `name` (same bytes, same length), or null.
const Command* find_command(std::string_view name);
std::span<const Command> commands();

// Runs a command's task for the call and gives its answer. Never throws: a body not built yet and
// any other failure of a body become rejections.
Answer run_command(const Command& command, const shell::Call& call);

Answer resolve_with(const nlohmann::ordered_json& value);
Answer reject_with(std::string_view text);

}  // namespace korrin
