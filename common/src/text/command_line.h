#pragma once

#include <string>
#include <string_view>
#include <vector>

// Windows passes a child one command line, which the child's C runtime splits into arguments again.
// These build that line so that every argument arrives whole and unchanged.
namespace common::command_line {

// One argument in the C runtime's quoting: an empty argument, or one holding blanks or quotes, is
// quoted; a quote is escaped with a backslash, and backslashes are doubled only where a quote
// follows them.
std::string quote_argument(std::string_view argument);

// The program (always quoted: a path holds no quotes) and its arguments.
std::string build(std::string_view program, const std::vector<std::string>& arguments);

// The same for a line that `cmd /C` reads before it starts the command: after "/C", every argument
// that holds one of the interpreter's special characters is quoted as well, a quote inside is
// doubled, and every `%` is written so that the interpreter expands no `%NAME%`. The command then
// receives the same arguments, also when it is a batch file that hands them on with `%*`.
std::string build_for_command_interpreter(std::string_view program,
                                          const std::vector<std::string>& arguments);

// Whether the arguments ask `cmd` to run a command line: the first one is /C or /K.
bool runs_command_line(const std::vector<std::string>& arguments);

}  // namespace common::command_line
