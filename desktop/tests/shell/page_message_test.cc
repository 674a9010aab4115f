/*
 * Checks read_page_message, which reads a JSON message and an optional separate payload text. The
 * payload comes back exactly as written, anything nesting deeper than 512 levels is refused before
 * parsing, and every other failure gives one general refusal.
 */
#include "shell/page_message.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace korrin::shell {
namespace {

// nested(2) is "[[]]", an array nested two deep.
std::string nested(std::size_t levels) {
  return std::string(levels, '[') + std::string(levels, ']');
}

constexpr const char* kInvoke = R"({"op":"invoke","command":"get_themes"})";

TEST(PageMessage, CarriesACommandPayloadAsTheTextThePageWrote) {
  const std::string payload = R"({"b": 1,  "a":[ {"x":"\u00e9"} ]})";
  auto message = read_page_message(kInvoke, payload);
  ASSERT_TRUE(message) << message.error();
  EXPECT_EQ(message->op, "invoke");
  EXPECT_EQ(message->payload, payload);
  EXPECT_EQ(message->fields.value("command", ""), "get_themes");

  // Without a separate payload, the payload reads as the JSON text "null".
  auto without = read_page_message(kInvoke);
  ASSERT_TRUE(without);
  EXPECT_EQ(without->payload, "null");
}

TEST(PageMessage, RefusesNestingBeyondTheLimitBeforeParsing) {
  const std::string too_deep = "the message nests deeper than 512 levels";
  const std::string unreadable = "the shell cannot read this message";
  struct Case {
    std::string name;
    std::string text;
    std::optional<std::string> payload;
    std::string error;  // empty: read
  };
  // 512 levels pass and 513 fail. In "message one over" the outer object adds the 513th level. A
  // too-deep payload is refused even beside the non-JSON message "{", so depth is checked first.
  // Brackets inside a string do not count. A payload given with an operation other than invoke is
  // unreadable.
  const Case cases[] = {
      {"payload at the limit", kInvoke, nested(512), ""},
      {"payload one over", kInvoke, nested(513), too_deep},
      {"payload of a hundred thousand", kInvoke, nested(100000), too_deep},
      // Not even the message is read when its payload is too deep.
      {"payload too deep beside no JSON", "{", nested(100000), too_deep},
      {"message one over", R"({"op":"event.emit","payload":)" + nested(512) + "}", std::nullopt,
       too_deep},
      {"payload inside the message", R"({"op":"invoke","payload":)" + nested(100000) + "}",
       std::nullopt, too_deep},
      {"brackets in a string",
       R"({"op":"window.setTitle","value":")" + std::string(1000, '[') + "\"}", std::nullopt, ""},
      {"a payload beside another operation", R"({"op":"window.setTitle","value":"x"})", "{}",
       unreadable},
      {"no op", R"({"command":"x"})", std::nullopt, unreadable},
      {"not JSON", "[[", std::nullopt, unreadable},
      {"empty", "", std::nullopt, unreadable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto message = read_page_message(c.text, c.payload);
    EXPECT_EQ(message ? std::string() : message.error(), c.error);
  }
}

}  // namespace
}  // namespace korrin::shell
