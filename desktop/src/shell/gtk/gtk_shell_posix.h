#pragma once

// The GTK 3 + WebKitGTK 4.1 backend of the shell. Everything here runs on the main thread unless
// a comment says otherwise.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "shell/app_config.h"
#include "shell/event_delivery.h"
#include "shell/input_order.h"
#include "shell/reload_pacing.h"
#include "shell/window.h"
#include "shell/window_limits.h"

namespace korrin::shell {

class gtk_app;

class gtk_window final : public Window, public std::enable_shared_from_this<gtk_window> {
 public:
  gtk_window(gtk_app& app, WindowOptions options, std::function<void()> on_destroyed);
  ~gtk_window() override;

  // Any thread.
  std::string label() const override { return options_.label; }
  void emit(std::string_view event, std::string payload_json) override;
  void set_title(std::string title) override;
  App& app() override;

  // Builds the widgets and starts loading the page; the page shares the web process of
  // `process_peer` when there is one.
  void open(WebKitWebContext* context, WebKitWebView* process_peer, bool for_automation);
  bool alive() const { return widget_ != nullptr; }
  WebKitWebView* view() const { return view_; }
  GtkWindow* native() const { return GTK_WINDOW(widget_); }
  void destroy();
  // Loads the page again in a new web process, after the last one ended.
  void reload();

  // Hands a delivery script to the page, or keeps it until the page is ready.
  void deliver(const std::string& script);
  void replace_bridge(const std::vector<std::string>& labels);
  void evaluate(const std::string& script);
  // Delivers what waited for the page and everything after at once.
  void mark_ready();

  // Runs one window operation of a page; answers the value, or an error text.
  common::Result<nlohmann::json> operate(std::string_view name, const nlohmann::json& message);

 private:
  static void on_destroy(GtkWidget* widget, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static gboolean on_message(WebKitUserContentManager* manager, JSCValue* value,
                             WebKitScriptMessageReply* reply, gpointer self);
  static void on_web_process_terminated(WebKitWebView* view,
                                        WebKitWebProcessTerminationReason reason, gpointer self);
  static gboolean on_input(GtkWidget* widget, GdkEvent* event, gpointer self);
  static void on_presses_seen(GObject* view, GAsyncResult* result, gpointer weak_self);
  // Asks the page to answer once it has seen the presses the first held event waits for.
  void ask_presses_seen();
  // Hands the first `count` held events to the page.
  void replay(size_t count);
  // The work area of the monitor the window is on, or of the main monitor before it is shown;
  // empty when the display reports no monitor.
  GdkRectangle work_area() const;
  window_size held_size(double width, double height) const;
  void center();

  gtk_app& app_;
  WindowOptions options_;
  std::function<void()> on_destroyed_;
  GtkWidget* widget_ = nullptr;
  WebKitWebView* view_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  WebKitUserScript* bridge_ = nullptr;
  bool ready_ = false;
  std::vector<std::string> waiting_scripts_;
  struct passed_key {
    GdkEventType type;
    guint32 time;
    guint16 keycode;
    bool operator==(const passed_key&) const = default;
  };
  static constexpr size_t kPassedKeys = 64;
  std::deque<passed_key> passed_keys_;  // the latest keys that reached WebKit
  input_order input_order_;
  std::deque<GdkEvent*> held_input_;
  bool replaying_ = false;
  bool asking_presses_ = false;
};

class gtk_app final : public App {
 public:
  gtk_app(const app_config& config, call_handler on_call);
  ~gtk_app() override;

  // Any thread.
  common::Result<std::string> resource_dir() override;
  common::Result<std::shared_ptr<Window>> create_window(
      const WindowOptions& options, std::function<void()> on_destroyed) override;
  std::shared_ptr<Window> window(std::string_view label) override;
  void enqueue_event(event_record event);

  // Main thread.
  common::Status start();
  const app_config& config() const { return config_; }
  std::string page_url(std::string_view page) const;
  bool is_own_url(std::string_view url) const;
  // Carried by every message of a top frame's bridge.
  const std::string& bridge_key() const { return bridge_key_; }
  std::vector<std::string> labels();
  // `payload` is the payload text a command call sends beside its message.
  void handle_message(gtk_window& window, const std::string& text,
                      std::optional<std::string> payload, WebKitScriptMessageReply* reply,
                      JSCContext* context);
  void forget(const std::string& label);
  // Every view of the web process reports its end; the first report reloads every window.
  void web_process_ended(WebKitWebProcessTerminationReason reason);

 private:
  common::Result<std::shared_ptr<gtk_window>> open_window(const WindowOptions& options,
                                                          std::function<void()> on_destroyed);
  void drain_events();
  void announce_windows();
  void reload_windows();
  std::vector<std::shared_ptr<gtk_window>> all_windows();
  WebKitWebView* any_view();
  static void serve(WebKitURISchemeRequest* request, gpointer self);
  static WebKitWebView* on_automation_view(WebKitAutomationSession* session, gpointer self);
  static void on_automation_started(WebKitWebContext* context, WebKitAutomationSession* session,
                                    gpointer self);

  const app_config& config_;
  call_handler on_call_;
  std::string origin_;
  // Sent with every embedded file.
  const std::string content_policy_;
  const std::string bridge_key_;
  WebKitWebContext* context_ = nullptr;
  bool automation_ = false;
  bool started_ = false;
  reload_pacing reload_pacing_;
  bool reload_pending_ = false;

  std::mutex windows_mutex_;
  std::map<std::string, std::shared_ptr<gtk_window>, std::less<>> windows_;

  std::mutex events_mutex_;
  std::vector<event_record> events_;
  bool drain_posted_ = false;
};

}  // namespace korrin::shell
