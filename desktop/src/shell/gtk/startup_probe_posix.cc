/*
 * Prints startup timing marks to stderr as lines of the form "korrin-startup <label> <mark> <ms>".
 * The marks come from three sources: the shell itself through probe_mark, the view's commit and
 * finish load events, and a script injected into the page. That script reports when the root first
 * gets children, when a hidden page becomes visible, and when both have happened and two frames
 * have passed. attach_startup_probe wires the page's messages and the load events to the same
 * window label. Every time is wall-clock milliseconds since the epoch, so marks from the page and
 * from the shell can be set side by side.
 */
#include <stdio.h>
#include <time.h>

#include <string>

#include "shell/startup_probe.h"

namespace korrin::shell {

namespace {

// Runs in the page, outside its content security policy. Times are the page's own clock, so the
// delay of the message does not count.
constexpr const char* kPageProbe = R"js((function () {
  const channel = window.webkit.messageHandlers.korrinProbe;
  const mark = (name) => channel.postMessage(name + ' ' + (performance.timeOrigin + performance.now()));
  let mounted = false, visible = document.visibilityState === 'visible', painted = false;
  const paint = () => {
    if (painted || !mounted || !visible) return;
    painted = true;
    requestAnimationFrame(() => requestAnimationFrame(() => mark('painted')));
  };
  const hasContent = () => {
    const root = document.getElementById('root');
    return root ? root.childElementCount > 0 : document.body && document.body.childElementCount > 0;
  };
  const watch = new MutationObserver(() => {
    if (!hasContent()) return;
    watch.disconnect();
    mounted = true;
    mark('mounted');
    paint();
  });
  watch.observe(document, { childList: true, subtree: true });
  document.addEventListener('visibilitychange', () => {
    if (visible || document.visibilityState !== 'visible') return;
    visible = true;
    mark('shown');
    paint();
  });
})();)js";

// Matches the page's performance.timeOrigin + performance.now(), which also counts from the epoch;
// for example, tv_sec 2 and tv_nsec 500000 give 2000.5.
double now_ms() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The precision argument gives each string_view its length, since neither view needs a terminating
// null.
void print(std::string_view who, std::string_view what) {
  fprintf(stderr, "korrin-startup %.*s %.*s\n", static_cast<int>(who.size()), who.data(),
          static_cast<int>(what.size()), what.data());
}

// The page posts "name time" as one string, which is printed after the label passed at attach
// time.
void on_probe_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer label) {
  char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  print(static_cast<const char*>(label), text);
  g_free(text);
}

// Only commit and finish are reported; any other load event yields nullptr and prints nothing.
void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer label) {
  const char* name = event == WEBKIT_LOAD_COMMITTED  ? "committed"
                     : event == WEBKIT_LOAD_FINISHED ? "loaded"
                                                     : nullptr;
  if (name)
    print(static_cast<const char*>(label), std::string(name) + " " + std::to_string(now_ms()));
}

}  // namespace

void probe_mark(std::string_view mark) {
  print("app", std::string(mark) + " " + std::to_string(now_ms()));
}

void attach_startup_probe(WebKitUserContentManager* content, WebKitWebView* view,
                          std::string_view label) {
  // Lives as long as the process: a probe build is never a long-running one.
  gpointer name = g_strndup(label.data(), label.size());
  // The handler name must match the channel the page script looks up and the detail of the signal
  // connected below.
  webkit_user_content_manager_register_script_message_handler(content, "korrinProbe");
  g_signal_connect(content, "script-message-received::korrinProbe", G_CALLBACK(on_probe_message),
                   name);
  // Injected at document start and into the top frame only, so the MutationObserver is in place
  // before the root's first children appear.
  WebKitUserScript* script =
      webkit_user_script_new(kPageProbe, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  // Load events carry the same label copy as the page's messages.
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), name);
}

}  // namespace korrin::shell
