/*
 * Tests the two text conversions. json_list_to_lines parses a JSON string array into trimmed,
 * non-blank entries joined by newlines, and names the given file in its errors. lines_to_json_list
 * writes such text as a two-space-indented array ending in a newline. The round-trip test checks
 * that the writer's output reads back as the trimmed entries.
 */
#include "commands/lists/list_text.h"

#include <gtest/gtest.h>

namespace korrin::api {
namespace {

TEST(JsonListToLines, EntriesTrimmedWithoutBlanks) {
  struct Case {
    std::string text;
    std::string want;
  };
  const Case cases[] = {
      {"[]", ""},
      {"[]\n", ""},
      {" \t\r\n[ ]\r\n ", ""},
      {R"(["", " ", "\t\n", "\u3000\u00a0"])", ""},
      {R"([" a.js ", "", "b.js", "a.js"])", "a.js\nb.js\na.js"},
      {R"(["two words", "\u2003x\u2028"])", "two words\nx"},
      {R"(["a\"b\\c", "\ud83d\ude00", "\u00e9"])", "a\"b\\c\n😀\né"},
      {"[\n  \"x\",\n  \"y\"\n]\n", "x\ny"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto lines = json_list_to_lines(c.text, "sablon-list.json");
    ASSERT_TRUE(lines.ok()) << lines.error();
    EXPECT_EQ(*lines, c.want);
  }
}

// The grammar is strict: the three leading bytes, a trailing comma, trailing text, a comment, a
// form feed and empty text are all refused. Only type mismatches have a fixed reason.
TEST(JsonListToLines, AnythingButAStringArrayIsRefused) {
  const std::string prefix = "Could not parse oriel-boot.json as a JSON string array: ";
  struct Case {
    std::string text;
    std::string want_reason;  // empty: any reason
  };
  const Case cases[] = {
      {R"(["a", 1])", "invalid type: integer `1`, expected a string"},
      {R"(["a", null])", "invalid type: null, expected a string"},
      {R"([{"a":1}])", "invalid type: map, expected a string"},
      {R"([["a"]])", "invalid type: sequence, expected a string"},
      {R"({"list":["a"]})", "invalid type: map, expected a sequence"},
      {R"("a.js")", R"(invalid type: string "a.js", expected a sequence)"},
      {"\xEF\xBB\xBF[]", ""},
      {R"(["a",])", ""},
      {R"(["a"] x)", ""},
      {R"(["a"]])", ""},
      {"[\"a\"] // note", ""},
      {"\f[]", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto lines = json_list_to_lines(c.text, "oriel-boot.json");
    ASSERT_FALSE(lines.ok());
    ASSERT_TRUE(lines.error().starts_with(prefix)) << lines.error();
    EXPECT_GT(lines.error().size(), prefix.size());
    if (!c.want_reason.empty()) {
      EXPECT_EQ(lines.error(), prefix + c.want_reason);
    }
  }
}

// Quotes, backslashes and control bytes are escaped; tab and carriage return use short escapes.
// "/", 0x7f and non-ASCII text are written as they are.
TEST(LinesToJsonList, ExactFileBytes) {
  struct Case {
    std::string list;
    std::string want;
  };
  const Case cases[] = {
      {"", "[]\n"},
      {" \n\r\n\t\n", "[]\n"},
      {" a.js\n\nb.js \r\n", "[\n  \"a.js\",\n  \"b.js\"\n]\n"},
      {"one", "[\n  \"one\"\n]\n"},
      {"a b.js\na b.js", "[\n  \"a b.js\",\n  \"a b.js\"\n]\n"},
      {"q\"\\/\x01\x1f\x7fø\tz", "[\n  \"q\\\"\\\\/\\u0001\\u001f\x7fø\\tz\"\n]\n"},
      {"mid\rdle", "[\n  \"mid\\rdle\"\n]\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    EXPECT_EQ(lines_to_json_list(c.list), c.want);
  }
}

TEST(LinesToJsonList, ReadsBackAsTheTrimmedEntries) {
  // The no-break space before w.js is trimmed on reading back, like ASCII whitespace.
  const std::string list = "  x.js\n\ny z.js\t\r\n\u00a0w.js\n";
  auto back = json_list_to_lines(lines_to_json_list(list), "f");
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(*back, "x.js\ny z.js\nw.js");
}

}  // namespace
}  // namespace korrin::api
