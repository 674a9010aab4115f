/*
 * Routes each page call to its command: looks the name up in the command table, then runs it
 * either as a job on the shared pool or on a thread started for it alone, and turns the command's
 * Answer into the reply's resolve or reject.
 */
#include "main/dispatch.h"

#include <fmt/format.h>

#include <asio/post.hpp>
#include <memory>
#include <system_error>
#include <utility>

#include "main/command_table.h"

namespace korrin {

namespace {

void answer(shell::Reply& reply, Answer answer) {
  if (answer.resolved) {
    reply.resolve(std::move(answer.json));
  } else {
    reply.reject(std::move(answer.json));
  }
}

}  // namespace

void dispatch_command(shell::Call call, const TaskRuntime& runtime) {
  // A call without a reply is dropped before the lookup, so its command never runs at all.
  if (!call.reply) return;  // nobody to answer
  const Command* command = find_command(call.command);
  if (command == nullptr) {
    answer(*call.reply, reject_with(fmt::format("command {} not found", call.command)));
    return;
  }
  if (command->runs == Runs::on_pool) {
    asio::post(runtime.pool, [command, call = std::move(call)]() mutable {
      answer(*call.reply, run_command(*command, call));
    });
    return;
  }
  // Shared, so that the call is still here to be answered when no thread could be made.
  auto shared = std::make_shared<shell::Call>(std::move(call));
  try {
    runtime.start_thread(
        [command, shared] { answer(*shared->reply, run_command(*command, *shared)); });
  } catch (const std::system_error& failure) {
    answer(*shared->reply,
           reject_with(fmt::format("command {} failed: {}", command->name, failure.what())));
  }
}

}  // namespace korrin
