/*
 * Drains a child process's standard output, and its standard error when a relay for that is given,
 * into window events. An OutputDrain reads the pipes, and output is pumped to its end before
 * errors are pumped. Each stream uses the pump kind its StreamRelay names. Once the drain's scope
 * ends, freed memory is handed back to the system.
 */
#include "args/relay/child_relay.h"

#include "args/relay/pumps.h"
#include "free_memory.h"
#include "output_drain.h"

namespace korrin::relay {
namespace {

// The line pump ignores relay.rules; only the chunk pump filters by them.
void pump(common::ByteSource& stream, shell::Window& window, const StreamRelay& relay,
          std::chrono::milliseconds pause) {
  if (relay.pump == StreamRelay::Pump::lines) {
    pump_error_lines(stream, window, relay.event, pause);
  } else {
    pump_output_chunks(stream, window, relay.event, relay.rules, pause);
  }
}

}  // namespace

void relay_child_output(common::Process& child, shell::Window& window, const StreamRelay& output,
                        const std::optional<StreamRelay>& errors, std::chrono::milliseconds pause) {
  {
    common::OutputDrain drain(child.stdout_pipe(), errors ? &child.stderr_pipe() : nullptr,
                              kReadSize);
    pump(drain.output(), window, output, pause);
    // Standard error is pumped only after standard output has ended.
    if (errors) pump(drain.errors(), window, *errors, pause);
  }
  // The allocator would keep what the run freed; an idle program shrinks back instead.
  common::return_free_memory();
}

}  // namespace korrin::relay
