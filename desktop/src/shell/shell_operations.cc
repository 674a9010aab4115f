/*
 * Resolves an operation name by a linear search of a fixed table; names are case-sensitive, and an
 * unknown one yields nothing. acts_on_window relies on the enum's order: every enumerator from
 * window_close onward targets one window.
 */
#include "shell/shell_operations.h"

#include <fmt/format.h>

#include <array>
#include <utility>

namespace korrin::shell {

namespace {

using enum shell_operation;

// The table gives each of the 30 enumerators exactly one name.
constexpr std::array<std::pair<std::string_view, shell_operation>, 30> kOperations = {{
    {"invoke", invoke},
    {"page.ready", page_ready},
    {"event.emit", emit},
    {"app.getName", app_name},
    {"app.getVersion", app_version},
    {"app.getShellVersion", shell_version},
    {"shell.open", open_link},
    {"window.create", window_create},
    {"window.close", window_close},
    {"window.show", window_show},
    {"window.hide", window_hide},
    {"window.setFocus", window_set_focus},
    {"window.setTitle", window_set_title},
    {"window.setSize", window_set_size},
    {"window.setPosition", window_set_position},
    {"window.center", window_center},
    {"window.setResizable", window_set_resizable},
    {"window.setAlwaysOnTop", window_set_always_on_top},
    {"window.minimize", window_minimize},
    {"window.maximize", window_maximize},
    {"window.unmaximize", window_unmaximize},
    {"window.title", window_title},
    {"window.innerSize", window_inner_size},
    {"window.outerSize", window_outer_size},
    {"window.outerPosition", window_outer_position},
    {"window.isVisible", window_is_visible},
    {"window.isFocused", window_is_focused},
    {"window.isMaximized", window_is_maximized},
    {"window.isDecorated", window_is_decorated},
    {"window.isResizable", window_is_resizable},
}};

}  // namespace

std::optional<shell_operation> find_shell_operation(std::string_view name) {
  for (const auto& [known, operation] : kOperations) {
    if (known == name) return operation;
  }
  return std::nullopt;
}

bool acts_on_window(shell_operation operation) {
  // window_create sits just before window_close and is excluded, like every operation before it.
  // For example, window_show gives true and page_ready gives false.
  return operation >= window_close;
}

// The name is inserted as given, so the text echoes what the page sent.
std::string refusal_text(std::string_view name) {
  return fmt::format("{} is not available to pages", name);
}

}  // namespace korrin::shell
