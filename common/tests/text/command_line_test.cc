/*
 * Checks command-line quoting. quote_argument quotes only arguments that hold white space or
 * quotes, or are empty. build joins the quoted program with the arguments.
 * build_for_command_interpreter adds the interpreter's own escaping after /C.
 */
#include "text/command_line.h"

#include <gtest/gtest.h>

namespace {

using common::command_line::build;
using common::command_line::build_for_command_interpreter;
using common::command_line::quote_argument;

// Backslashes are doubled only before a quote: a trailing one before the closing quote, or one
// before an escaped quote. Elsewhere they pass unchanged, and & | ^ % are not special here.
TEST(CommandLine, QuotesOnlyWhatTheRuntimeWouldSplitOrDrop) {
  struct Case {
    const char* argument;
    const char* want;
  } cases[] = {
      {"plain", "plain"},
      {"", "\"\""},
      {"a b", "\"a b\""},
      {"tab\there", "\"tab\there\""},
      {"C:\\dir\\file", "C:\\dir\\file"},
      {"C:\\dir with space\\", "\"C:\\dir with space\\\\\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\\"b", "\"a\\\\\\\"b\""},
      {"back\\\\slashes", "back\\\\slashes"},
      {"a&b|c^d%e%", "a&b|c^d%e%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(quote_argument(c.argument), c.want);
  }
}

TEST(CommandLine, QuotesTheProgramAndKeepsEmptyArgumentsInPlace) {
  EXPECT_EQ(build("C:\\Program Files\\tool.exe", {"-f", "", "x y"}),
            "\"C:\\Program Files\\tool.exe\" -f \"\" \"x y\"");
}

// After /C, an argument holding any of the interpreter's special characters is quoted whole, and
// the quotes inside it are doubled. Each % of %PATH% is surrounded by %cd:~,%, which the
// interpreter expands to nothing.
TEST(CommandLine, EscapesTheInterpretersSpecialCharactersAfterSlashC) {
  struct Case {
    std::vector<std::string> arguments;
    const char* want;
  } cases[] = {
      {{"/C", "uglifyjs", "C:\\Temp\\out.js", "-c"}, "\"cmd.exe\" /C uglifyjs C:\\Temp\\out.js -c"},
      {{"/C", "uglifyjs", "C:\\a&b\\out.js"}, "\"cmd.exe\" /C uglifyjs \"C:\\a&b\\out.js\""},
      {{"/c", "t", "%PATH%"}, "\"cmd.exe\" /c t \"%%cd:~,%PATH%%cd:~,%\""},
      {{"/C", "t", "x y|z"}, "\"cmd.exe\" /C t \"x y|z\""},
      {{"/C", "t", "a^b<c>(d)!"}, "\"cmd.exe\" /C t \"a^b<c>(d)!\""},
      {{"/C", "t", "say \"hi\""}, "\"cmd.exe\" /C t \"say \"\"hi\"\"\""},
      {{"/C", "t", "C:\\dir\\"}, "\"cmd.exe\" /C t C:\\dir\\"},
      {{"/C", "t", "C:\\my dir\\"}, "\"cmd.exe\" /C t \"C:\\my dir\\\\\""},
      {{"/C", "t", ""}, "\"cmd.exe\" /C t \"\""},
      // Without /C the interpreter runs nothing: plain quoting.
      {{"a&b"}, "\"cmd.exe\" a&b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(build_for_command_interpreter("cmd.exe", c.arguments), c.want);
  }
}

}  // namespace
