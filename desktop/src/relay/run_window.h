#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/window.h"

namespace korrin::relay {

// The calling window of one tool command call: every event sent through it names the run it
// belongs to, so that a page with several runs in progress tells their events apart.
class RunWindow : public shell::Window {
 public:
  RunWindow(shell::Window& window, std::uint64_t run) : window_(window), run_(run) {}
  std::string label() const override { return window_.label(); }
  void emit(std::string_view event, std::string payload_json) override;
  void set_title(std::string title) override { window_.set_title(std::move(title)); }
  shell::App& app() override { return window_.app(); }
  std::uint64_t run() const { return run_; }

 private:
  shell::Window& window_;
  std::uint64_t run_;
};

// The run of the events sent through `window`, when it is a RunWindow.
std::optional<std::uint64_t> run_of(shell::Window& window);

}  // namespace korrin::relay
