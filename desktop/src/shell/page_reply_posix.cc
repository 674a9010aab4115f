/*
 * Wraps a WebKit script-message reply so that any thread can answer it once. resolve, reject and
 * fail each build a JSON envelope carrying "ok", and answer posts it to the main thread to become
 * a JSC value for the page. The reply and context are referenced at construction and released by
 * that posted task. A reply dropped unanswered fails with a message.
 */
#include "shell/page_reply_posix.h"

#include <nlohmann/json.hpp>

#include "shell/main_thread.h"

namespace korrin::shell {

namespace {

// Empty text becomes JSON null so the envelope stays valid JSON.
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
  // The replace handler substitutes invalid UTF-8 in the message instead of throwing.
  answer(envelope.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void page_reply::answer(std::string envelope) {
  // The exchange lets only the first answer through; later ones, including the destructor's, do
  // nothing.
  if (answered_.exchange(true)) return;
  // JSC values are built and returned on the main thread only, in the message's own context.
  post_to_main([reply = reply_, context = context_, envelope = std::move(envelope)] {
    JSCValue* value = jsc_value_new_from_json(context, envelope.c_str());
    if (jsc_context_get_exception(context)) {
      jsc_context_clear_exception(context);
      g_clear_object(&value);
    }
    if (value) {
      webkit_script_message_reply_return_value(reply, value);
      g_object_unref(value);
    } else {
      webkit_script_message_reply_return_error_message(reply, "the back end's answer is not JSON");
    }
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  });
}

}  // namespace korrin::shell
