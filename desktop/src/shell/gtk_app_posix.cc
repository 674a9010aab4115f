/*
 * Runs the program's pages in WebKitGTK. It owns an ephemeral web context that serves the embedded
 * pages over its own scheme, each with a content security policy header, and keeps windows in a
 * map by label under a mutex. Page messages reach handle_message, which checks the page's address
 * and bridge key. It then either passes the call to the handler with its reply, or runs an app or
 * window operation and answers at once. Events enqueued from any thread are delivered in batches
 * on the main thread. After a web process ends, every window reloads on a paced timer. start must
 * run on the main thread before any window opens.
 */
#include <fmt/format.h>
#include <libsoup/soup.h>

#include <cstdio>
#include <future>

#include "child_environment.h"
#include "process.h"
#include "shell/bridge_script.h"
#include "shell/gtk_shell_posix.h"
#include "shell/link_pattern.h"
#include "shell/main_thread.h"
#include "shell/mime_type.h"
#include "shell/page_message.h"
#include "shell/page_reply_posix.h"
#include "shell/shell_operations.h"

namespace korrin::shell {

namespace {

using json = nlohmann::ordered_json;

// Pages load from this scheme unless a dev server URL replaces the origin.
constexpr const char* kScheme = "korrin";
constexpr const char* kOrigin = "korrin://app";

// The body is copied into GBytes, so the caller's string need not outlive the response. Every
// response carries the policy, 404 and 500 included. The local references are dropped once the
// request has been finished with the response.
void respond(WebKitURISchemeRequest* request, int status, std::string_view type,
             const std::string& body, const std::string& policy) {
  GBytes* bytes = g_bytes_new(body.data(), body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(body.size()));
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  webkit_uri_scheme_response_set_content_type(response, std::string(type).c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// A page may only open pages of the program itself, named by their path.
common::Result<std::string> page_of(const json& options) {
  std::string url = options.value("url", std::string("index.html"));
  if (url.find(':') != std::string::npos || url.starts_with("//")) {
    return common::Error{fmt::format("{} is not a page of this program", url)};
  }
  while (url.starts_with("/")) url.erase(0, 1);
  return url.empty() ? std::string("index.html") : url;
}

// The program that opens a link gets the environment without the settings withheld from every tool.
GAppLaunchContext* launch_context_for_links() {
  // Starts from this process's environment and unsets, by name, each entry that
  // is_withheld_from_children flags. The name is the text before the first '='.
  GAppLaunchContext* context = g_app_launch_context_new();
  gchar** environment = g_get_environ();
  for (gchar** entry = environment; *entry; ++entry) {
    if (!common::is_withheld_from_children(*entry)) continue;
    const std::string name(*entry, std::string_view(*entry).find('='));
    g_app_launch_context_unsetenv(context, name.c_str());
  }
  g_strfreev(environment);
  return context;
}

}  // namespace

gtk_app::gtk_app(const app_config& config, call_handler on_call)
    : config_(config),
      on_call_(std::move(on_call)),
      origin_(config.dev_server_url.value_or(kOrigin)),
      content_policy_(content_security_policy(config.page_hashes)),
      bridge_key_(new_bridge_key()) {
  while (origin_.ends_with("/")) origin_.pop_back();
}

gtk_app::~gtk_app() = default;

common::Status gtk_app::start() {
  // Ephemeral, so nothing the pages store reaches the disk.
  context_ = webkit_web_context_new_ephemeral();
  if (!context_) return common::Error{"could not create the web context"};
  // The pages are the program's own and load from memory: no cache of any size pays off.
  webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  // serve receives this object as user data, so the app must outlive the context's requests.
  webkit_web_context_register_uri_scheme(context_, kScheme, serve, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
  // Automation needs both the configuration's permission and WEBKIT_INSPECTOR_SERVER set in the
  // environment.
  automation_ = config_.allow_automation && g_getenv("WEBKIT_INSPECTOR_SERVER") != nullptr;
  if (automation_) {
    webkit_web_context_set_automation_allowed(context_, TRUE);
    g_signal_connect(context_, "automation-started", G_CALLBACK(on_automation_started), this);
  }
  // Stops at the first window that fails, leaving the windows already opened in place.
  for (const auto& options : config_.windows) {
    auto window = open_window(options, {});
    if (!window) return common::Error{window.error()};
  }
  // Set only after the configured windows exist, so open_window can tell those apart from windows
  // opened later.
  started_ = true;
  return common::Ok{};
}

common::Result<std::string> gtk_app::resource_dir() {
  return common::executable_dir();
}

common::Result<std::shared_ptr<Window>> gtk_app::create_window(const WindowOptions& options,
                                                               std::function<void()> on_destroyed) {
  // Captures by reference. This holds because a calling thread off the main loop waits on
  // answer.get() until the posted task has set the value.
  auto open = [&]() -> common::Result<std::shared_ptr<Window>> {
    auto window = open_window(options, std::move(on_destroyed));
    if (!window) return common::Error{window.error()};
    return std::shared_ptr<Window>(*window);
  };
  // On the main thread it opens directly, since posting and then waiting there would block the
  // very loop that must run the post.
  if (on_main_thread()) return open();
  std::promise<common::Result<std::shared_ptr<Window>>> done;
  auto answer = done.get_future();
  post_to_main([&] { done.set_value(open()); });
  return answer.get();
}

std::shared_ptr<Window> gtk_app::window(std::string_view label) {
  std::lock_guard lock(windows_mutex_);
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second;
}

std::vector<std::string> gtk_app::labels() {
  std::lock_guard lock(windows_mutex_);
  std::vector<std::string> out;
  for (const auto& [label, window] : windows_) out.push_back(label);
  return out;
}

std::string gtk_app::page_url(std::string_view page) const {
  if (page == "index.html") return origin_ + "/";
  return origin_ + "/" + std::string(page);
}

bool gtk_app::is_own_url(std::string_view url) const {
  if (!url.starts_with(origin_)) return false;
  return url.size() == origin_.size() || url[origin_.size()] == '/' || url[origin_.size()] == '?' ||
         url[origin_.size()] == '#';
}

common::Result<std::shared_ptr<gtk_window>> gtk_app::open_window(
    const WindowOptions& options, std::function<void()> on_destroyed) {
  // A refused label fails before any widget is built. On a duplicate, the window object already
  // made is simply dropped.
  if (options.label.empty()) return common::Error{"a window needs a label"};
  auto window = std::make_shared<gtk_window>(*this, options, std::move(on_destroyed));
  {
    std::lock_guard lock(windows_mutex_);
    if (!windows_.try_emplace(options.label, window).second) {
      return common::Error{fmt::format("a window labelled {} already exists", options.label)};
    }
  }
  // WebDriver drives the first window of the configuration and may switch to any window opened
  // later; the splash page closes too soon to be of use.
  bool for_automation = automation_ && (started_ || options.label == config_.windows.front().label);
  // Looked up after the new window joined the map, but its view is still null until open, so it
  // finds another window's view; the very first window gets nullptr and a process of its own.
  WebKitWebView* peer = any_view();
  window->open(context_, peer, for_automation);
  // Every page learns the new label list after each open.
  announce_windows();
  return window;
}

WebKitWebView* gtk_app::any_view() {
  std::lock_guard lock(windows_mutex_);
  for (const auto& [label, window] : windows_) {
    // Returns the first view in label order.
    if (window->view()) return window->view();
  }
  return nullptr;
}

void gtk_app::forget(const std::string& label) {
  bool last = false;
  {
    std::lock_guard lock(windows_mutex_);
    windows_.erase(label);
    last = windows_.empty();
  }
  // Closing the last window ends the GTK main loop, with no list to announce.
  if (last) {
    gtk_main_quit();
    return;
  }
  announce_windows();
}

std::vector<std::shared_ptr<gtk_window>> gtk_app::all_windows() {
  std::lock_guard lock(windows_mutex_);
  std::vector<std::shared_ptr<gtk_window>> windows;
  for (const auto& [label, window] : windows_) windows.push_back(window);
  return windows;
}

void gtk_app::announce_windows() {
  // Each page's bridge script is rebuilt with the current labels and the list is also pushed to
  // the running page.
  auto now = labels();
  auto script = window_list_script(now);
  for (const auto& window : all_windows()) {
    window->replace_bridge(now);
    window->evaluate(script);
  }
}

void gtk_app::web_process_ended(WebKitWebProcessTerminationReason reason) {
  // Windows sharing one web process can each report its end; the flag turns these into one reload
  // until reload_windows clears it.
  if (reload_pending_) return;
  reload_pending_ = true;
  // reload_pacing decides the delay. The printed seconds use integer division, so 2500 ms shows as
  // 2 s.
  const auto wait = reload_pacing_.after_end(reload_pacing::clock::now());
  const char* how = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                        ? "went over its memory limit"
                    : reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API ? "was ended by the program"
                                                                     : "crashed";
  fmt::print(stderr, "korrin: the web process {}; every window reloads its page in {} s\n", how,
             wait.count() / 1000);
  std::fflush(stderr);
  // A one-shot timer that carries this app as its data.
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(wait.count()),
      [](gpointer self) -> gboolean {
        static_cast<gtk_app*>(self)->reload_windows();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

// Clears the flag first, so a later process end schedules a new reload, and records the reload
// time for pacing.
void gtk_app::reload_windows() {
  reload_pending_ = false;
  reload_pacing_.reloaded(reload_pacing::clock::now());
  for (const auto& window : all_windows()) window->reload();
}

// Callable from any thread. Only the first event since the last drain posts one; later events join
// the same batch.
void gtk_app::enqueue_event(event_record event) {
  std::lock_guard lock(events_mutex_);
  events_.push_back(std::move(event));
  if (!drain_posted_) {
    drain_posted_ = true;
    post_to_main([this] { drain_events(); });
  }
}

// The queue is swapped out and the flag cleared under the lock, so an event enqueued during
// delivery posts a fresh drain.
void gtk_app::drain_events() {
  std::vector<event_record> batch;
  {
    std::lock_guard lock(events_mutex_);
    batch.swap(events_);
    drain_posted_ = false;
  }
  {
    std::lock_guard lock(windows_mutex_);
    // An event for a window that has closed meanwhile goes nowhere, not even to pages listening
    // for it on every window.
    std::erase_if(batch, [this](const event_record& event) {
      // An empty target means every window. A targeted event survives only while its window is
      // still in the map.
      return !event.target.empty() && !windows_.contains(event.target);
    });
  }
  if (batch.empty()) return;
  // One script carries the whole batch to every window; deliver holds it back in windows whose
  // page is not ready yet.
  auto script = delivery_script(batch);
  for (const auto& window : all_windows()) window->deliver(script);
}

void gtk_app::serve(WebKitURISchemeRequest* request, gpointer self) {
  auto* app = static_cast<gtk_app*>(self);
  const char* path = webkit_uri_scheme_request_get_path(request);
  // A null path is looked up as the empty string, which leads to the 404 unless the pages have an
  // entry for it.
  const embedded_file* file = app->config_.pages.find(path ? path : "");
  if (!file) {
    respond(request, 404, "text/plain", "Not Found", app->content_policy_);
    return;
  }
  auto bytes = decompress(*file);
  if (!bytes) {
    respond(request, 500, "text/plain", bytes.error(), app->content_policy_);
    return;
  }
  // The content type comes from the embedded file's key, not from the requested path.
  respond(request, 200, mime_type_for(file->key), *bytes, app->content_policy_);
}

void gtk_app::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                    gpointer self) {
  auto* app = static_cast<gtk_app*>(self);
  WebKitApplicationInfo* info = webkit_application_info_new();
  // The session reports the product name as the application name.
  webkit_application_info_set_name(info, app->config_.product_name.c_str());
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  // Each view the automation session asks for is answered with the first configured window's view.
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_view), self);
}

WebKitWebView* gtk_app::on_automation_view(WebKitAutomationSession*, gpointer self) {
  auto* app = static_cast<gtk_app*>(self);
  auto window = app->window(app->config_.windows.front().label);
  // Returns nullptr once that window has closed.
  return window ? static_cast<gtk_window*>(window.get())->view() : nullptr;
}

void gtk_app::handle_message(gtk_window& window, const std::string& text,
                             std::optional<std::string> payload, WebKitScriptMessageReply* reply,
                             JSCContext* context) {
  // Made first so every path below answers through it. On invoke it moves into the call, which
  // then answers on its own.
  auto answer = std::make_unique<page_reply>(reply, context);
  const char* uri = window.view() ? webkit_web_view_get_uri(window.view()) : nullptr;
  // The view's current address decides, so a page navigated away from the program's origin is
  // refused.
  if (!uri || !is_own_url(uri)) {
    answer->fail("only the program's own pages may call the back end");
    return;
  }
  auto parsed = read_page_message(text, std::move(payload));
  if (!parsed) {
    answer->fail(parsed.error());
    return;
  }
  const std::string& name = parsed->op;
  const json& message = parsed->fields;
  // Only the top frame's bridge knows the key: a child frame, whatever its address, is refused.
  const auto key = message.find("key");
  // A missing key and a wrong key get the same refusal as an unknown operation.
  if (key == message.end() || *key != bridge_key_) {
    answer->fail(refusal_text(name));
    return;
  }
  auto operation = find_shell_operation(name);
  if (!operation) {
    answer->fail(refusal_text(name));
    return;
  }
  try {
    using enum shell_operation;
    switch (*operation) {
      // Ownership of the reply passes to the call; the handler may answer later and from another
      // thread, since page_reply posts its answer to the main thread.
      case invoke: {
        Call call;
        call.command = message.at("command").get<std::string>();
        call.payload_json = std::move(parsed->payload);
        call.window = window.shared_from_this();
        call.app = this;
        call.reply = std::move(answer);
        on_call_(std::move(call));
        return;
      }
      // Operations that break rather than return are answered with null at the end.
      case page_ready:
        window.mark_ready();
        break;
      case emit:
        // The record holds the event name, the target label or empty for all windows, the sending
        // window's label, and the payload as JSON text, "null" when absent.
        enqueue_event({message.at("event").get<std::string>(),
                       message.value("target", std::string()), window.label(),
                       message.value("payload", json()).dump()});
        break;
      case app_name:
        answer->resolve(json(config_.product_name).dump());
        return;
      case app_version:
        answer->resolve(json(config_.version).dump());
        return;
      case shell_version:
        answer->resolve(json(fmt::format("WebKitGTK {}.{}.{}", webkit_get_major_version(),
                                         webkit_get_minor_version(), webkit_get_micro_version()))
                            .dump());
        return;
      case open_link: {
        const std::string address = message.at("address").get<std::string>();
        // A refused address is reported to the page before any program is launched.
        if (auto refusal = link_refusal(address)) {
          answer->fail(*refusal);
          return;
        }
        GError* error = nullptr;
        GAppLaunchContext* context = launch_context_for_links();
        // Hands the address to the default program as one argument; no shell is involved.
        const bool opened = g_app_info_launch_default_for_uri(address.c_str(), context, &error);
        g_object_unref(context);
        if (!opened) {
          answer->fail(
              fmt::format("Could not open {}: {}", address, error ? error->message : "no program"));
          g_clear_error(&error);
          return;
        }
        break;
      }
      case window_create: {
        // Each option absent from the message takes the default given beside it.
        const json& options = message.value("options", json::object());
        auto page = page_of(options);
        if (!page) {
          answer->fail(page.error());
          return;
        }
        // Held to the screen once the window knows its monitor; here only to what X takes.
        const auto size =
            held_to_screen(options.value("width", 800.0), options.value("height", 600.0), {});
        WindowOptions settings{
            .label = message.at("label").get<std::string>(),
            .page = *page,
            .title = options.value("title", std::string()),
            .width = size.width,
            .height = size.height,
            .visible = options.value("visible", true),
            .centered = options.value("center", false),
            .decorated = options.value("decorations", true),
            .resizable = options.value("resizable", true),
            .transparent = options.value("transparent", false),
            .always_on_top = options.value("alwaysOnTop", false),
        };
        auto created = open_window(settings, {});
        if (!created) {
          answer->fail(created.error());
          return;
        }
        // The position is applied only when both x and y are given, after the window exists.
        if (options.contains("x") && options.contains("y")) {
          gtk_window_move((*created)->native(), options["x"].get<int>(), options["y"].get<int>());
        }
        break;
      }
      default: {
        std::string label = message.value("label", std::string());
        // Every other operation targets a window by its label field.
        auto target = std::static_pointer_cast<gtk_window>(this->window(label));
        if (!target) {
          answer->fail(fmt::format("there is no window labelled {}", label));
          return;
        }
        // The ordered message goes through text because operate takes the unordered json type.
        auto result = target->operate(name, nlohmann::json::parse(message.dump()));
        if (!result) {
          answer->fail(result.error());
          return;
        }
        answer->resolve(result->dump());
        return;
      }
    }
    // The shared answer for the operations that broke out of the switch.
    answer->resolve("null");
  } catch (const nlohmann::json::exception& error) {
    if (answer) answer->fail(fmt::format("invalid arguments for {}: {}", name, error.what()));
  }
}

}  // namespace korrin::shell
