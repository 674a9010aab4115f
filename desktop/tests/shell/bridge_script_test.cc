/*
 * Tests bridge_script, which builds a window's start-up script with its own label, every window's
 * label and an optional key as JSON. It also tests new_bridge_key and delivery_script, which packs
 * a batch of events into one call to window.__KORRIN__.__deliver.
 */
#include "shell/bridge_script.h"

#include <gtest/gtest.h>

#include <span>

#include "shell/event_delivery.h"

namespace korrin::shell {
namespace {

TEST(BridgeScriptTest, CarriesTheWindowLabelsAsJson) {
  // The quote inside the odd label comes out escaped as JSON, and no "__KORRIN_BOOT__" placeholder
  // is left in the script.
  auto script = bridge_script("server-12", {"main", "server-12", "odd\"label</script>"});
  EXPECT_EQ(script.find("__KORRIN_BOOT__"), std::string::npos);
  EXPECT_NE(
      script.find(R"({"label":"server-12","labels":["main","server-12","odd\"label</script>"]})"),
      std::string::npos);
  EXPECT_NE(script.find("window.__KORRIN__"), std::string::npos);
}

TEST(BridgeScriptTest, CarriesTheKeyOfTheTopFrameWhenGivenOne) {
  auto script = bridge_script("main", {"main"}, "0123456789abcdef0123456789abcdef");
  EXPECT_NE(
      script.find(R"({"key":"0123456789abcdef0123456789abcdef","label":"main","labels":["main"]})"),
      std::string::npos);
  // A key is 32 lowercase hex characters, and two calls give different keys.
  const auto first = new_bridge_key();
  EXPECT_EQ(first.size(), 32u);
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(first, new_bridge_key());
}

TEST(EventDeliveryTest, PayloadsTravelAsTextInOrder) {
  // Each record becomes an array of four strings in the given order. The payload stays a JSON
  // string rather than code, so even "}); alert(1); ({" arrives only as string content. Each
  // invalid byte becomes U+FFFD.
  const event_record events[] = {
      {"theme-status", "main", "main", R"({"update":false,"error":false,"message":"a\n"})"},
      {"x", "", "server-1", "}); alert(1); ({"},
      {"y", "main", "main", "\xff\xfe"},  // not UTF-8: replaced, never breaks the script
  };
  auto script = delivery_script(events);
  EXPECT_EQ(
      script,
      "window.__KORRIN__&&window.__KORRIN__.__deliver(["
      R"(["theme-status","main","main","{\"update\":false,\"error\":false,\"message\":\"a\\n\"}"],)"
      R"(["x","","server-1","}); alert(1); ({"],)"
      "[\"y\",\"main\",\"main\",\"\xEF\xBF\xBD\xEF\xBF\xBD\"]]);");
}

}  // namespace
}  // namespace korrin::shell
