#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "relay/pumps.h"
#include "relay/status_events.h"
#include "process/process.h"
#include "shell/window.h"
#include "console/stop_signal.h"

namespace korrin::relay {

// Relays a started child's piped output to the window: all of standard output first, then what
// standard error said (when `errors` is given and the child's standard error is piped). Both pipes
// are drained at once, so a child that fills its error pipe first never stalls. Returns when both
// streams have ended, once what the run freed has been given back to the system. Once `stop` is
// given, it sends nothing more and returns at once, dropping what standard error said meanwhile.
void relay_child_output(common::Process& child, shell::Window& window, const StreamRelay& output,
                        const std::optional<StreamRelay>& errors,
                        std::chrono::milliseconds pause = kEventPause,
                        const common::StopSignal* stop = nullptr);

}  // namespace korrin::relay
