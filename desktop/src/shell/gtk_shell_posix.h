#pragma once

// The GTK 3 + WebKitGTK 4.1 backend of the shell. Everything here runs on the main thread unless
// a comment says otherwise.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "shell/app_config.h"
#include "shell/event_delivery.h"
#include "shell/window.h"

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
  void handle_message(gtk_window& window, const std::string& text, WebKitScriptMessageReply* reply,
                      JSCContext* context);
  void forget(const std::string& label);

 private:
  common::Result<std::shared_ptr<gtk_window>> open_window(const WindowOptions& options,
                                                          std::function<void()> on_destroyed);
  void drain_events();
  void announce_windows();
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

  std::mutex windows_mutex_;
  std::map<std::string, std::shared_ptr<gtk_window>, std::less<>> windows_;

  std::mutex events_mutex_;
  std::vector<event_record> events_;
  bool drain_posted_ = false;
};

}  // namespace korrin::shell
