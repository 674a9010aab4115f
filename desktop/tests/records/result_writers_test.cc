/*
 * Checks, byte for byte, the writers that produce JSON text for status events and result records,
 * so escaping and member order stay fixed.
 */
#include "records/result_writers.h"

#include <gtest/gtest.h>

namespace korrin {
namespace {

TEST(StatusPayloadJson, ExactBytes) {
  struct Case {
    StatusPayload payload;
    const char* want;
  };
  const Case cases[] = {
      {{false, false, "Done"}, R"({"update":false,"error":false,"message":"Done"})"},
      {{true, true, ""}, R"({"update":true,"error":true,"message":""})"},
      {{false, false, "line\n"}, R"({"update":false,"error":false,"message":"line\n"})"},
      {{false, false, "\x1b[32mok\t\"q\" \\ /"},
       R"({"update":false,"error":false,"message":"\u001b[32mok\t\"q\" \\ /"})"},
      {{false, false, std::string("\0\b\f\r\x1f\x7f", 6)},
       R"({"update":false,"error":false,"message":"\u0000\b\f\r\u001f)"
       "\x7f\"}"},
      {{false, false, "ø日"}, "{\"update\":false,\"error\":false,\"message\":\"ø日\"}"},
      // Bytes that are not UTF-8 pass through unchanged rather than failing the event.
      {{false, false, "\xff"}, "{\"update\":false,\"error\":false,\"message\":\"\xff\"}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    std::string out = "prefix:";
    write_status_payload_json(c.payload, out);
    EXPECT_EQ(out, std::string("prefix:") + c.want);
  }
}

// A byte to escape at every place of a text longer than the steps the scan takes.
TEST(StatusPayloadJson, EscapesABytePlacedAnywhereInALongText) {
  const std::pair<char, std::string> escapes[] = {
      {'"', "\\\""}, {'\\', "\\\\"}, {'\n', "\\n"}, {'\x1F', "\\u001f"}, {'\0', "\\u0000"}};
  for (const auto& [byte, escaped] : escapes) {
    for (std::size_t at = 0; at < 40; ++at) {
      // Bytes next to those that need escaping, which need none.
      std::string plain = std::string(at, ' ') + "\x7F\x80\xFF!#[]";
      // Every text is 53 bytes: at spaces, seven plain bytes, the byte to escape and 45 - at
      // tildes. This puts the escaped byte at every offset from 7 to 46.
      std::string text = plain + byte + std::string(45 - at, '~');
      std::string want = R"({"update":false,"error":false,"message":")" + plain + escaped +
                         std::string(45 - at, '~') + "\"}";
      SCOPED_TRACE(at);
      EXPECT_EQ(status_payload_json({false, false, text}), want);
    }
  }
}

// add_run_member inserts the run number before the object's closing brace, not at the brace inside
// the message. It writes the full unsigned 64-bit range in decimal.
TEST(StatusPayloadJson, RunMemberComesAfterTheOthers) {
  std::string json = status_payload_json({true, false, "a}"});
  add_run_member(json, 7);
  EXPECT_EQ(json, R"({"update":true,"error":false,"message":"a}","run":7})");
  json = status_payload_json({false, false, ""});
  add_run_member(json, UINT64_MAX);
  EXPECT_EQ(json, R"({"update":false,"error":false,"message":"","run":18446744073709551615})");
}

TEST(ResultRecordsJson, MembersInFieldOrder) {
  // Records become arrays of objects with members in field order and quotes escaped in names; an
  // empty list gives [].
  EXPECT_EQ(json_text(server_packages_to_json({{"a", -1, false}, {"b\"", 8443, true}})),
            R"([{"name":"a","port":-1,"https":false},{"name":"b\"","port":8443,"https":true}])");
  EXPECT_EQ(json_text(packages_to_json({})), "[]");
  EXPECT_EQ(json_text(packages_to_json({{"x"}, {""}})), R"([{"name":"x"},{"name":""}])");
  EXPECT_EQ(json_text(trimlet_lists_to_json({"a\nb", "", "c"})),
            R"({"i_list":"a\nb","p_list":"","p_boot":"c"})");
}

}  // namespace
}  // namespace korrin
