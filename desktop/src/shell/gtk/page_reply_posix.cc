#include "shell/gtk/page_reply_posix.h"

#include <nlohmann/json.hpp>

#include "shell/main_thread.h"

namespace korrin::shell {

namespace {

std::string or_null(std::string json) {
  return json.empty() ? "null" : json;
}

}  // namespace

page_reply::page_reply(WebKitScriptMessageReply* reply, JSCContext* context)
    : reply_(webkit_script_message_reply_ref(reply)),
      context_(JSC_CONTEXT(g_object_ref(context))) {}

page_reply::~page_reply() {
  if (!answered_) fail("the call ended without an answer");
}

void page_reply::resolve(std::string json) {
  answer("{\"ok\":true,\"value\":" + or_null(std::move(json)) + "}");
}

void page_reply::reject(std::string json) {
  answer("{\"ok\":false,\"error\":" + or_null(std::move(json)) + "}");
}

void page_reply::fail(const std::string& message) {
  nlohmann::json envelope = {{"ok", false}, {"message", message}};
  answer(envelope.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void page_reply::answer(std::string envelope) {
  if (answered_.exchange(true)) return;
  // The page gets the answer as text and parses it itself: a JSC object handed across to the page
  // would not keep its members in the order the back end wrote them.
  post_to_main([reply = reply_, context = context_, envelope = std::move(envelope)] {
    JSCValue* value = jsc_value_new_string(context, envelope.c_str());
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  });
}

}  // namespace korrin::shell
