#pragma once

#include <functional>

#include "records/records.h"
#include "commands/servers/server_thread.h"
#include "shell/window.h"

namespace korrin::api {

using server::ThreadStarter;

// `run_server` with the server's thread started by `start_thread`, so tests can wait for it.
void run_server_with(shell::Window& window, const ServerArgs& args,
                     const ThreadStarter& start_thread,
                     const server::ServerRunOptions& options = {});

}  // namespace korrin::api
