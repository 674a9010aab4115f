#pragma once

#include <memory>
#include <string>

#include "shell/window.h"

namespace korrin::shell {

// Answers one pending call of a page. Exactly one of the two is called, once, from any thread.
class Reply {
 public:
  virtual ~Reply() = default;
  virtual void resolve(std::string json) = 0;
  virtual void reject(std::string json) = 0;
};

// One command call of a page, as the shell hands it to the dispatcher.
struct Call {
  std::string command;
  std::string payload_json;  // the argument object as the page wrote it
  std::shared_ptr<Window> window;
  App* app = nullptr;
  std::unique_ptr<Reply> reply;
};

}  // namespace korrin::shell
