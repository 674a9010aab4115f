#include "commands/window/title_notice.h"

namespace korrin::api {
namespace {

std::string& notice() {
  static std::string text;
  return text;
}

}  // namespace

void set_title_notice(std::string text) { notice() = std::move(text); }

std::string noticed_title(std::string_view title) {
  // First, so that a title cut to the window's width or to the shell's limit still shows it.
  if (notice().empty()) return std::string(title);
  std::string shown = notice();
  shown += " \u2014 ";
  shown += title;
  return shown;
}

}  // namespace korrin::api
