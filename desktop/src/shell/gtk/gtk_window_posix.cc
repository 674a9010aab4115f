/*
 * Implements one shell window: a GTK toplevel holding a WebKit view, limited in what its page can
 * reach, with messages carried both ways. Page messages come in through the window's own content
 * manager and go to gtk_app::handle_message. Event scripts go out through deliver and wait in
 * waiting_scripts_ until a load finishes. Key and button input can be held, and it is replayed in
 * order once the page confirms it has seen the earlier presses. Pages change and query the window
 * through operate. Only label, emit, set_title and app are meant for other threads; they queue or
 * post their work.
 */
#include <fmt/format.h>

#include <algorithm>

#include "shell/bridge_script.h"
#include "shell/context_menu.h"
#include "shell/gtk/gtk_shell_posix.h"
#include "shell/main_thread.h"
#include "shell/shell_operations.h"
#include "shell/startup_probe.h"

namespace korrin::shell {

namespace {

using json = nlohmann::json;

// Ignores every request for a new window, and every navigation whose URL is missing or is not the
// program's own. FALSE leaves all other decisions, such as responses, to WebKit.
gboolean refuse_foreign_navigation(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer app_ptr) {
  auto* app = static_cast<gtk_app*>(app_ptr);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    auto* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (!uri || !app->is_own_url(uri)) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  return FALSE;
}

// window.open() skips the policy check and asks for a new view here.
GtkWidget* refuse_new_view(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  // Returning no widget means nothing is opened.
  return nullptr;
}

// The pages play no media, draw no 3D, store nothing and never go back in history: what WebKit
// would set up for these is left out.
void leave_out_unused_features(WebKitSettings* settings) {
  webkit_settings_set_enable_webgl(settings, FALSE);
  webkit_settings_set_enable_media(settings, FALSE);
  webkit_settings_set_enable_mediasource(settings, FALSE);
  webkit_settings_set_enable_encrypted_media(settings, FALSE);
  webkit_settings_set_enable_webaudio(settings, FALSE);
  webkit_settings_set_enable_page_cache(settings, FALSE);
  webkit_settings_set_enable_html5_database(settings, FALSE);
  webkit_settings_set_enable_html5_local_storage(settings, FALSE);
}

// Leaves only the text items of WebKit's menu, or shows none.
gboolean trim_context_menu(WebKitWebView* view, WebKitContextMenu* menu, GdkEvent*,
                           WebKitHitTestResult* hit, gpointer) {
  // Every item is collected before any is removed, so the list being walked does not change. A
  // separator becomes NO_ACTION, as kept_menu_items expects.
  std::vector<WebKitContextMenuItem*> items;
  std::vector<WebKitContextMenuAction> actions;
  for (GList* node = webkit_context_menu_get_items(menu); node; node = node->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(node->data);
    items.push_back(item);
    actions.push_back(webkit_context_menu_item_is_separator(item)
                          ? WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION
                          : webkit_context_menu_item_get_stock_action(item));
  }
  const menu_target target{.editable = webkit_hit_test_result_context_is_editable(hit) != FALSE,
                           .selection = webkit_hit_test_result_context_is_selection(hit) != FALSE};
  // open turns developer extras off, so Inspect is removed unless something turns them on again.
  const bool inspector =
      webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(view)) != FALSE;
  const auto kept = kept_menu_items(actions, target, inspector);
  for (size_t i = 0; i < items.size(); ++i) {
    if (!kept[i]) webkit_context_menu_remove(menu, items[i]);
  }
  // TRUE keeps WebKit from showing the menu, which happens only when no item is left.
  return webkit_context_menu_get_n_items(menu) == 0;
}

// Copies the string form of the JavaScript value and frees the GLib buffer; a null result becomes
// an empty string.
std::string take_text(JSCValue* value) {
  char* text = jsc_value_to_string(value);
  std::string out = text ? text : "";
  g_free(text);
  return out;
}

json size_json(int width, int height) {
  return {{"width", width}, {"height", height}};
}

}  // namespace

gtk_window::gtk_window(gtk_app& app, WindowOptions options, std::function<void()> on_destroyed)
    : app_(app), options_(std::move(options)), on_destroyed_(std::move(on_destroyed)) {}

gtk_window::~gtk_window() = default;

App& gtk_window::app() {
  return app_;
}

void gtk_window::emit(std::string_view event, std::string payload_json) {
  // The event stays in this window: target and source are both its own label.
  app_.enqueue_event({std::string(event), options_.label, options_.label, std::move(payload_json)});
}

void gtk_window::set_title(std::string title) {
  // The title is cut here, and the change is posted with a strong reference, so the object
  // outlives the post. A window destroyed in the meantime is skipped.
  post_to_main([self = shared_from_this(), title = cut_title(std::move(title))] {
    if (self->alive()) gtk_window_set_title(self->native(), title.c_str());
  });
}

void gtk_window::open(WebKitWebContext* context, WebKitWebView* process_peer, bool for_automation) {
  widget_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  content_ = webkit_user_content_manager_new();
  // One content manager per view tells which window a message comes from.
  webkit_user_content_manager_register_script_message_handler_with_reply(content_, "korrin",
                                                                         nullptr);
  // `this` is the handler data, so on_destroy can disconnect exactly these handlers by data.
  g_signal_connect(content_, "script-message-with-reply-received::korrin", G_CALLBACK(on_message),
                   this);
  // The bridge is added before the view exists, so it is injected at the start of the first page
  // too.
  replace_bridge(app_.labels());

  // All windows share one web process: each further process would cost tens of megabytes for
  // pages that are small and trusted alike.
  view_ = process_peer
              ? WEBKIT_WEB_VIEW(g_object_new(
                    WEBKIT_TYPE_WEB_VIEW, "related-view", process_peer, "user-content-manager",
                    content_, "is-controlled-by-automation", for_automation, nullptr))
              : WEBKIT_WEB_VIEW(g_object_new(
                    WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content_,
                    "is-controlled-by-automation", for_automation, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  leave_out_unused_features(settings);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // With extras off, trim_context_menu drops Inspect. Console messages reach stdout only when
  // automation is allowed.
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings,
                                                              app_.config().allow_automation);
  // The data here is the app, not the window, so on_destroy disconnects it with its own call.
  g_signal_connect(view_, "decide-policy", G_CALLBACK(refuse_foreign_navigation), &app_);
  g_signal_connect(view_, "create", G_CALLBACK(refuse_new_view), nullptr);
  g_signal_connect(view_, "context-menu", G_CALLBACK(trim_context_menu), nullptr);
  g_signal_connect(view_, "event", G_CALLBACK(on_input), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
  attach_startup_probe(content_, view_, options_.label);

  GtkWindow* window = native();
  if (options_.transparent) {
    // The visual must be set before the window is shown.
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(widget_))) {
      gtk_widget_set_visual(widget_, visual);
    }
    gtk_widget_set_app_paintable(widget_, TRUE);
    const GdkRGBA clear = {0, 0, 0, 0};
    // A fully transparent background lets the RGBA visual show through wherever the page draws
    // nothing.
    webkit_web_view_set_background_color(view_, &clear);
  }
  gtk_container_add(GTK_CONTAINER(widget_), GTK_WIDGET(view_));
  if (!options_.title.empty()) gtk_window_set_title(window, cut_title(options_.title).c_str());
  gtk_window_set_decorated(window, options_.decorated);
  gtk_window_set_resizable(window, options_.resizable);
  // held_size limits the size to the work area; before the window is realized, that is the work
  // area of the primary monitor.
  const auto size = held_size(options_.width, options_.height);
  if (options_.resizable) {
    gtk_window_set_default_size(window, size.width, size.height);
    // The window is never allocated less than its page's request, whoever asks; the request is
    // held to the screen like the size.
    const auto least = held_size(options_.min_width > 0 ? options_.min_width : 1,
                                 options_.min_height > 0 ? options_.min_height : 1);
    // -1 leaves a dimension without a minimum. Example: min_width 300 and min_height 0 request
    // (300 held to the screen, -1).
    gtk_widget_set_size_request(GTK_WIDGET(view_), options_.min_width > 0 ? least.width : -1,
                                options_.min_height > 0 ? least.height : -1);
  } else {
    // A window that cannot be resized ignores its default size.
    gtk_widget_set_size_request(widget_, size.width, size.height);
  }
  gtk_window_set_keep_above(window, options_.always_on_top);
  if (options_.centered) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  g_signal_connect(widget_, "destroy", G_CALLBACK(on_destroy), this);

  // The view is shown even when the window stays hidden, so a later show reveals it with its page.
  gtk_widget_show(GTK_WIDGET(view_));
  if (options_.visible) gtk_widget_show(widget_);
  // Loading starts only after every handler is connected, so no load or message signal is missed.
  webkit_web_view_load_uri(view_, app_.page_url(options_.page).c_str());
}

void gtk_window::destroy() {
  // gtk_widget_destroy emits "destroy", and on_destroy clears the state; once widget_ is null, a
  // second call does nothing.
  if (widget_) gtk_widget_destroy(widget_);
}

void gtk_window::reload() {
  if (!view_) return;
  // Deliveries wait for the reloaded page. A view left on a foreign or empty URL gets its
  // configured page rather than a reload of that URL.
  ready_ = false;
  const char* uri = webkit_web_view_get_uri(view_);
  if (uri && app_.is_own_url(uri)) {
    webkit_web_view_reload(view_);
  } else {
    webkit_web_view_load_uri(view_, app_.page_url(options_.page).c_str());
  }
}

void gtk_window::on_destroy(GtkWidget*, gpointer self_ptr) {
  auto* self = static_cast<gtk_window*>(self_ptr);
  // The strong reference keeps the object alive until this handler returns, even if forget drops
  // the app's last one.
  auto keep = self->shared_from_this();
  // Children still exist here: the container destroys them after this handler.
  g_signal_handlers_disconnect_by_data(self->view_, self);
  g_signal_handlers_disconnect_by_data(self->view_, &self->app_);
  g_signal_handlers_disconnect_by_data(self->content_, self);
  webkit_user_content_manager_unregister_script_message_handler(self->content_, "korrin");
  g_clear_object(&self->content_);
  g_clear_pointer(&self->bridge_, webkit_user_script_unref);
  // With widget_ and view_ null, alive() is false, deliver, evaluate and mark_ready do nothing,
  // replay only frees, and operate answers an error.
  self->widget_ = nullptr;
  self->view_ = nullptr;
  self->waiting_scripts_.clear();
  // The held events are copies owned here, so they are freed, not replayed.
  for (GdkEvent* event : self->held_input_) gdk_event_free(event);
  self->held_input_.clear();
  // Moving the callback out makes it run at most once; afterwards the app drops the window from
  // its map.
  if (auto on_destroyed = std::move(self->on_destroyed_)) on_destroyed();
  self->app_.forget(self->options_.label);
}

void gtk_window::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self_ptr) {
  auto* self = static_cast<gtk_window*>(self_ptr);
  // Events wait while a page loads, so the new page's listeners see them.
  if (event == WEBKIT_LOAD_STARTED) self->ready_ = false;
  // At commit, input_order decides how many held events go to the new document.
  if (event == WEBKIT_LOAD_COMMITTED) self->replay(self->input_order_.page_loaded());
  // Only a finished load flushes waiting_scripts_, so the bridge and the page's listeners exist
  // before events run.
  if (event == WEBKIT_LOAD_FINISHED) self->mark_ready();
}

void gtk_window::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                           gpointer self_ptr) {
  auto* self = static_cast<gtk_window*>(self_ptr);
  // Events wait for the page that replaces the one that is gone; input does not.
  self->ready_ = false;
  // seen_all releases every held event: a process that is gone will never answer about presses.
  self->replay(self->input_order_.seen_all());
  self->app_.web_process_ended(reason);
}

gboolean gtk_window::on_message(WebKitUserContentManager*, JSCValue* value,
                                WebKitScriptMessageReply* reply, gpointer self_ptr) {
  auto* self = static_cast<gtk_window*>(self_ptr);
  // A message is its text, or for a command call [text, payload text].
  std::string text;
  std::optional<std::string> payload;
  if (jsc_value_is_string(value)) {
    text = take_text(value);
  } else if (jsc_value_is_array(value)) {
    // A missing index reads as undefined, which fails the string test, so an array that is too
    // short yields empty text.
    JSCValue* first = jsc_value_object_get_property_at_index(value, 0);
    JSCValue* second = jsc_value_object_get_property_at_index(value, 1);
    if (jsc_value_is_string(first) && jsc_value_is_string(second)) {
      text = take_text(first);
      payload = take_text(second);
    }
    g_object_unref(first);
    g_object_unref(second);
  }
  // Other shapes are handed on as well, with empty text and no payload, so handle_message gets
  // every reply.
  self->app_.handle_message(*self, text, std::move(payload), reply, jsc_value_get_context(value));
  // TRUE tells WebKit that the reply is taken care of here.
  return TRUE;
}

gboolean gtk_window::on_input(GtkWidget*, GdkEvent* event, gpointer self_ptr) {
  auto* self = static_cast<gtk_window*>(self_ptr);
  // Events sent back by replay must reach WebKit instead of being held again.
  if (self->replaying_) return FALSE;
  // WebKit hands a key the page did not take back to GTK, and expects it back at once.
  if (event->type == GDK_KEY_PRESS || event->type == GDK_KEY_RELEASE) {
    const passed_key key{event->type, event->key.time, event->key.hardware_keycode};
    auto& passed = self->passed_keys_;
    // A key already in the list is one WebKit handed back, and it passes unheld. A key is matched
    // by type, time and hardware keycode, and only the latest 64 are kept.
    if (std::find(passed.begin(), passed.end(), key) != passed.end()) return FALSE;
    passed.push_back(key);
    if (passed.size() > kPassedKeys) passed.pop_front();
  }
  using enum input_order::input;
  input_order::input kind{};
  switch (event->type) {
    case GDK_KEY_PRESS:
      kind = key_press;
      break;
    case GDK_BUTTON_PRESS:
      kind = button_press;
      break;
    // WebKit makes its own double and triple clicks of the presses.
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_KEY_RELEASE:
    case GDK_BUTTON_RELEASE:
    case GDK_MOTION_NOTIFY:
    case GDK_SCROLL:
      kind = other;
      break;
    default:
      // Kinds not named above always pass straight through.
      return FALSE;
  }
  // When input_order lets the event pass, nothing is held. Otherwise a copy is kept, TRUE stops
  // GTK from delivering the original, and the page is asked about the presses.
  if (!self->input_order_.must_wait(kind)) return FALSE;
  self->held_input_.push_back(gdk_event_copy(event));
  self->ask_presses_seen();
  return TRUE;
}

void gtk_window::ask_presses_seen() {
  const auto awaited = input_order_.awaited();
  // asking_presses_ allows at most one question at a time. `awaited` is the press count the first
  // held event waits for. Example: 3 sends "return await window.__KORRIN__.__pressesSeen(3);".
  if (asking_presses_ || !view_ || !awaited) return;
  asking_presses_ = true;
  const auto body = fmt::format("return await window.__KORRIN__.__pressesSeen({});", *awaited);
  // The weak_ptr on the heap travels as user data, so the callback can tell whether the window
  // still exists; on_presses_seen takes ownership of it.
  webkit_web_view_call_async_javascript_function(view_, body.c_str(), -1, nullptr, nullptr,
                                                 nullptr, nullptr, on_presses_seen,
                                                 new std::weak_ptr<gtk_window>(weak_from_this()));
}

void gtk_window::on_presses_seen(GObject* view, GAsyncResult* result, gpointer weak_self) {
  // Taking ownership at once frees the weak_ptr on every return path.
  std::unique_ptr<std::weak_ptr<gtk_window>> weak(static_cast<std::weak_ptr<gtk_window>*>(weak_self));
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view),
                                                                         result, &error);
  // A script error or an answer that is not a number becomes -1, which always counts as short.
  const double seen = value && jsc_value_is_number(value) ? jsc_value_to_double(value) : -1;
  g_clear_object(&value);
  g_clear_error(&error);
  auto self = weak->lock();
  // A destroyed window drops the answer; having no view, it never asks again.
  if (!self || !self->view_) return;
  self->asking_presses_ = false;
  const auto awaited = self->input_order_.awaited();
  // An answer short of the presses means they stopped coming: what waits goes all the same.
  const bool all_seen = awaited && seen >= static_cast<double>(*awaited);
  // Example: awaited 2 and an answer of 2 release what seen(2) allows, while an answer of 1 or -1
  // releases everything through seen_all. The next held event may then start a new question.
  self->replay(all_seen ? self->input_order_.seen(*awaited) : self->input_order_.seen_all());
  self->ask_presses_seen();
}

void gtk_window::replay(size_t count) {
  // replaying_ keeps on_input from holding these events again. No more than `count` events are
  // taken, and with no view they are only freed.
  replaying_ = true;
  for (; count > 0 && !held_input_.empty(); --count) {
    GdkEvent* event = held_input_.front();
    held_input_.pop_front();
    if (view_) gtk_widget_event(GTK_WIDGET(view_), event);
    gdk_event_free(event);
  }
  replaying_ = false;
}

void gtk_window::mark_ready() {
  // A second call before the next load starts does nothing. Waiting scripts run in the order they
  // were delivered.
  if (ready_ || !view_) return;
  ready_ = true;
  for (const auto& script : waiting_scripts_) evaluate(script);
  waiting_scripts_.clear();
}

void gtk_window::deliver(const std::string& script) {
  if (!view_) return;
  // Scripts delivered while a page loads queue up until on_load_changed or
  // on_web_process_terminated changes ready_.
  if (ready_) {
    evaluate(script);
  } else {
    waiting_scripts_.push_back(script);
  }
}

void gtk_window::evaluate(const std::string& script) {
  // No cancellable and no callback are given, so results and script errors are not collected.
  if (!view_) return;
  webkit_web_view_evaluate_javascript(view_, script.data(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

void gtk_window::replace_bridge(const std::vector<std::string>& labels) {
  if (!content_) return;
  // Only the bridge is replaced; other scripts of the content manager stay.
  if (bridge_) {
    webkit_user_content_manager_remove_script(content_, bridge_);
    webkit_user_script_unref(bridge_);
  }
  auto source = bridge_script(options_.label, labels, app_.bridge_key());
  // Injected into the top frame only, at document start, so the bridge exists before any page
  // script runs and child frames never get the key.
  bridge_ = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content_, bridge_);
}

GdkRectangle gtk_window::work_area() const {
  // Tries the window's own monitor, then the primary monitor, then monitor 0. With none, the zero
  // rectangle reaches held_to_screen as a 0 x 0 screen.
  GdkRectangle area{0, 0, 0, 0};
  GdkDisplay* display = gtk_widget_get_display(widget_);
  GdkMonitor* monitor = nullptr;
  if (GdkWindow* own = gtk_widget_get_window(widget_)) {
    monitor = gdk_display_get_monitor_at_window(display, own);
  }
  if (!monitor) monitor = gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  if (monitor) gdk_monitor_get_workarea(monitor, &area);
  return area;
}

window_size gtk_window::held_size(double width, double height) const {
  const GdkRectangle area = work_area();
  return held_to_screen(width, height, {area.width, area.height});
}

void gtk_window::center() {
  const GdkRectangle area = work_area();
  // Example: with area (0, 0, 1920, 1040), an 800 x 600 window moves to (560, 220).
  if (area.width <= 0 || area.height <= 0) return;
  int width = 0, height = 0;
  gtk_window_get_size(native(), &width, &height);
  gtk_window_move(native(), area.x + (area.width - width) / 2, area.y + (area.height - height) / 2);
}

common::Result<json> gtk_window::operate(std::string_view name, const json& message) {
  if (!widget_) return common::Error{fmt::format("the window {} is closed", options_.label)};
  GtkWindow* window = native();
  // A message without "value" reads as null; operations that need a value then throw from the JSON
  // library's get or at.
  const json& value = message.contains("value") ? message["value"] : json();
  // The operation is the part after the first dot, so "window.setSize" gives "setSize". A name
  // without a dot stays whole, because npos + 1 wraps to 0.
  auto op = name.substr(name.find('.') + 1);
  if (op == "close") {
    destroy();
  } else if (op == "show") {
    gtk_widget_show(widget_);
  } else if (op == "hide") {
    gtk_widget_hide(widget_);
  } else if (op == "setFocus") {
    gtk_window_present(window);
    if (view_) gtk_widget_grab_focus(GTK_WIDGET(view_));
  } else if (op == "setTitle") {
    gtk_window_set_title(window, cut_title(value.get<std::string>()).c_str());
  } else if (op == "setSize") {
    const double width = value.at("width").get<double>(), height = value.at("height").get<double>();
    // The negated test also refuses NaN, which fails both comparisons.
    if (!(width > 0 && height > 0)) return common::Error{"a window size must be positive"};
    const auto size = held_size(width, height);
    // A window that cannot be resized ignores resize, so its size request is set instead, as in
    // open.
    if (gtk_window_get_resizable(window)) {
      gtk_window_resize(window, size.width, size.height);
    } else {
      gtk_widget_set_size_request(widget_, size.width, size.height);
    }
  } else if (op == "setPosition") {
    // The position is used exactly as given; unlike sizes, it is not held to the screen.
    gtk_window_move(window, value.at("x").get<int>(), value.at("y").get<int>());
  } else if (op == "center") {
    center();
  } else if (op == "setResizable") {
    gtk_window_set_resizable(window, value.get<bool>());
  } else if (op == "setAlwaysOnTop") {
    gtk_window_set_keep_above(window, value.get<bool>());
  } else if (op == "minimize") {
    gtk_window_iconify(window);
  } else if (op == "maximize") {
    gtk_window_maximize(window);
  } else if (op == "unmaximize") {
    gtk_window_unmaximize(window);
  } else if (op == "title") {
    const char* title = gtk_window_get_title(window);
    return json(title ? title : "");
  } else if (op == "innerSize") {
    int width = 0, height = 0;
    gtk_window_get_size(window, &width, &height);
    return size_json(width, height);
  } else if (op == "outerSize" || op == "outerPosition") {
    // A realized window reports frame extents, decorations included; otherwise its position and
    // inner size are the best values known.
    GdkRectangle frame{0, 0, 0, 0};
    if (GdkWindow* own = gtk_widget_get_window(widget_)) {
      gdk_window_get_frame_extents(own, &frame);
    } else {
      gtk_window_get_position(window, &frame.x, &frame.y);
      gtk_window_get_size(window, &frame.width, &frame.height);
    }
    if (op == "outerSize") return size_json(frame.width, frame.height);
    return json{{"x", frame.x}, {"y", frame.y}};
  } else if (op == "isVisible") {
    return json(static_cast<bool>(gtk_widget_get_visible(widget_)));
  } else if (op == "isFocused") {
    return json(static_cast<bool>(gtk_window_is_active(window)));
  } else if (op == "isMaximized") {
    return json(static_cast<bool>(gtk_window_is_maximized(window)));
  } else if (op == "isDecorated") {
    return json(static_cast<bool>(gtk_window_get_decorated(window)));
  } else if (op == "isResizable") {
    return json(static_cast<bool>(gtk_window_get_resizable(window)));
  } else {
    // Unknown operations are refused with a text that names the full `name`.
    return common::Error{refusal_text(name)};
  }
  // Operations that change the window answer null.
  return json();
}

}  // namespace korrin::shell
