#include "main/dispatch.h"

#include <fmt/format.h>

#include <asio/post.hpp>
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

void dispatch_command(shell::Call call, asio::thread_pool& pool) {
  if (!call.reply) return;  // nobody to answer
  const Command* command = find_command(call.command);
  if (command == nullptr) {
    answer(*call.reply, reject_with(fmt::format("command {} not found", call.command)));
    return;
  }
  asio::post(pool, [command, call = std::move(call)]() mutable {
    answer(*call.reply, run_command(*command, call));
  });
}

}  // namespace korrin
