#pragma once

#include <webkit2/webkit2.h>

#include <atomic>
#include <string>

#include "shell/call.h"

namespace korrin::shell {

// Answers one message of a page with the JSON text of an envelope. The page's bridge parses it
// into a resolved promise, a rejection with the back end's JSON value, or a rejection with an
// Error.
class page_reply final : public Reply {
 public:
  page_reply(WebKitScriptMessageReply* reply, JSCContext* context);
  page_reply(const page_reply&) = delete;
  page_reply& operator=(const page_reply&) = delete;
  // A call that ends without an answer is rejected, so no page waits for ever.
  ~page_reply() override;

  void resolve(std::string json) override;
  void reject(std::string json) override;
  // Rejects with an Error carrying `message`.
  void fail(const std::string& message);

 private:
  void answer(std::string envelope);

  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
  std::atomic<bool> answered_ = false;
};

}  // namespace korrin::shell
