/*
 * Tests the server command's text helpers: the start message, the window title, the hostlet
 * argument list, and the window label that no open window already holds.
 */
#include "commands/servers/server_texts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace korrin {
namespace {

// The port is written as given, including 0 and negative ports. https picks the scheme. The title
// puts a space before the port and the message does not.
TEST(ServerTexts, AddressesTitlesAndArguments) {
  struct Case {
    std::int32_t port;
    bool https;
    const char* message;
    const char* title;
  };
  const Case cases[] = {
      {8443, true, "Server started: web - dev at: https://localhost:8443\n",
       "Server: web-dev at: https://localhost: 8443"},
      {80, false, "Server started: web - dev at: http://localhost:80\n",
       "Server: web-dev at: http://localhost: 80"},
      {0, false, "Server started: web - dev at: http://localhost:0\n",
       "Server: web-dev at: http://localhost: 0"},
      {-5, true, "Server started: web - dev at: https://localhost:-5\n",
       "Server: web-dev at: https://localhost: -5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(server::server_start_message("web", "dev", c.port, c.https), c.message);
    EXPECT_EQ(server::server_window_title("web", "dev", c.port, c.https), c.title);
  }
  using Args = std::vector<std::string>;
  // "-a" is added only when the flag is true. Empty folder and configuration names pass through as
  // empty arguments.
  EXPECT_EQ(server::hostlet_args("/s/web", "dev", false), (Args{"-f", "/s/web", "-s", "dev"}));
  EXPECT_EQ(server::hostlet_args("", "", true), (Args{"-f", "", "-s", "", "-a"}));
}

TEST(ServerTexts, EveryWindowGetsALabelOfItsOwn) {
  auto none = [](const std::string&) { return false; };
  EXPECT_EQ(server::server_window_label(4242, none), "server-4242");
  auto two_taken = [](const std::string& label) {
    return label == "server-7" || label == "server-7-2";
  };
  // The bare label and the "-2" suffix are taken, so the answer is "server-7-3".
  EXPECT_EQ(server::server_window_label(7, two_taken), "server-7-3");
}

}  // namespace
}  // namespace korrin
