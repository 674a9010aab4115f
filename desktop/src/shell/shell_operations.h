#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korrin::shell {

// What a page may ask of the shell through its message channel. Anything else is refused.
enum class shell_operation {
  invoke,
  page_ready,
  emit,
  app_name,
  app_version,
  shell_version,
  open_link,
  window_create,
  window_close,
  window_show,
  window_hide,
  window_set_focus,
  window_set_title,
  window_set_size,
  window_set_position,
  window_center,
  window_set_resizable,
  window_set_always_on_top,
  window_minimize,
  window_maximize,
  window_unmaximize,
  window_title,
  window_inner_size,
  window_outer_size,
  window_outer_position,
  window_is_visible,
  window_is_focused,
  window_is_maximized,
  window_is_decorated,
  window_is_resizable,
};

// Returns the operation a message names ("window.show"), or nothing when the shell does not
// offer it.
std::optional<shell_operation> find_shell_operation(std::string_view name);

// Whether the operation acts on one window named by the message's label.
bool acts_on_window(shell_operation operation);

// The reason a refused operation's promise is rejected with.
std::string refusal_text(std::string_view name);

}  // namespace korrin::shell
