#include "relay/child_relay.h"

#include "relay/pumps.h"
#include "files/free_memory.h"
#include "process/output/output_drain.h"

namespace korrin::relay {
namespace {

// The window, as long as the stop has not been given; nothing reaches it after.
class StoppableWindow : public shell::Window {
 public:
  StoppableWindow(shell::Window& window, const common::StopSignal& stop)
      : window_(window), stop_(stop) {}
  std::string label() const override { return window_.label(); }
  void emit(std::string_view event, std::string payload_json) override {
    if (!stop_.given()) window_.emit(event, std::move(payload_json));
  }
  void set_title(std::string title) override { window_.set_title(std::move(title)); }
  shell::App& app() override { return window_.app(); }

 private:
  shell::Window& window_;
  const common::StopSignal& stop_;
};

}  // namespace

void relay_child_output(common::Process& child, shell::Window& window, const StreamRelay& output,
                        const std::optional<StreamRelay>& errors, std::chrono::milliseconds pause,
                        const common::StopSignal* stop) {
  {
    common::OutputDrain drain(child.stdout_pipe(), errors ? &child.stderr_pipe() : nullptr,
                              kReadSize, {}, stop);
    std::optional<StoppableWindow> stoppable;
    if (stop != nullptr) stoppable.emplace(window, *stop);
    shell::Window& to = stoppable ? static_cast<shell::Window&>(*stoppable) : window;
    pump_stream(drain.output(), to, output, pause);
    if (errors) pump_stream(drain.errors(), to, *errors, pause);
  }
  // The allocator would keep what the run freed; an idle program shrinks back instead.
  common::return_free_memory();
}

}  // namespace korrin::relay
