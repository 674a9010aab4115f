#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "result.h"

// What command bodies may ask of the web-view shell. The GTK backend implements these; tests use
// fakes. Every method may be called from any thread: the backend hands GTK work to the main thread.
namespace korrin::shell {

class App;

// One native window hosting a page.
class Window {
 public:
  virtual ~Window() = default;
  virtual std::string label() const = 0;
  // Delivers an event to every page listening for `event` globally or on this window's label,
  // with this window's label as its source, in the order of the calls. `payload_json` is JSON text.
  virtual void emit(std::string_view event, std::string payload_json) = 0;
  virtual void set_title(std::string title) = 0;
  virtual App& app() = 0;
};

struct WindowOptions {
  std::string label;
  std::string page;  // a path of the embedded table, such as "servers/server.html"
  std::string title;
  int width = 800;
  int height = 600;
  // The smallest inner size a resizable window may take; 0 leaves that side free.
  int min_width = 0;
  int min_height = 0;
  bool visible = true;
  bool centered = false;
  bool decorated = true;
  bool resizable = true;
  bool transparent = false;
  bool always_on_top = false;
};

// The whole application: its windows and its resource folder.
class App {
 public:
  virtual ~App() = default;
  // The folder that holds the executable; the tools are in its `bin`.
  virtual common::Result<std::string> resource_dir() = 0;
  // Creates a window on the main thread and waits for it. `on_destroyed` runs on the main thread
  // once the window is gone.
  virtual common::Result<std::shared_ptr<Window>> create_window(
      const WindowOptions& options, std::function<void()> on_destroyed) = 0;
  virtual std::shared_ptr<Window> window(std::string_view label) = 0;
};

}  // namespace korrin::shell
