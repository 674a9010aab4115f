/*
 * Quotes arguments by the C runtime's rules and joins them after a quoted program into one command
 * line; for cmd /C or /K it switches to a stricter quoting that also hides the interpreter's
 * special characters and its % expansion. needs_quotes decides, for both, whether an argument is
 * quoted at all.
 */
#include "text/command_line.h"

namespace common::command_line {
namespace {

constexpr std::string_view kBlanks = " \t\n\v";
constexpr std::string_view kInterpreterSpecial = "()%!^\"<>&|";

bool needs_quotes(std::string_view argument, bool for_interpreter) {
  if (argument.empty()) return true;
  if (argument.find_first_of(kBlanks) != std::string_view::npos) return true;
  if (argument.find('"') != std::string_view::npos) return true;
  return for_interpreter && argument.find_first_of(kInterpreterSpecial) != std::string_view::npos;
}

std::string quote(std::string_view argument, bool for_interpreter) {
  if (!needs_quotes(argument, for_interpreter)) return std::string(argument);
  std::string out = "\"";
  // Backslashes are counted, not written, until the next character shows whether a quote follows
  // them: for a\"b the one backslash becomes three before the escaped quote, giving "a\\\"b".
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote, and the quote itself, are escaped.
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  // Before the closing quote as well.
  out.append(2 * backslashes, '\\');
  out += '"';
  return out;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only ASCII letters are folded, which is all that /C and /K need.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string quote_argument(std::string_view argument) {
  return quote(argument, false);
}

std::string build(std::string_view program, const std::vector<std::string>& arguments) {
  std::string line = "\"" + std::string(program) + "\"";
  for (const auto& argument : arguments) line += " " + quote(argument, false);
  return line;
}

std::string build_for_command_interpreter(std::string_view program,
                                          const std::vector<std::string>& arguments) {
  // Without /C or /K first, the ordinary quoting is used for every argument.
  if (!runs_command_line(arguments)) return build(program, arguments);
  // The switch is written as it stands; it is known to be /C or /K in some case.
  std::string line = "\"" + std::string(program) + "\" " + arguments[0];
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    line += ' ';
    // Since % is among the special characters, any argument holding one takes the quoted path
    // below, where it is rewritten.
    if (!needs_quotes(argument, true)) {
      line += argument;
      continue;
    }
    // Inside quotes the interpreter takes & | < > ^ ( ) ! as they are. A quote is doubled, which
    // the C runtime reads as one and which leaves the interpreter's quoting in step.
    line += '"';
    std::size_t backslashes = 0;
    for (char c : argument) {
      if (c == '\\') {
        ++backslashes;
        continue;
      }
      if (c == '"') {
        line.append(2 * backslashes, '\\');
        line += "\"\"";
      } else if (c == '%') {
        // `%cd:~,%` expands to nothing and so keeps `%NAME%` from being expanded.
        line.append(backslashes, '\\');
        // So 50% goes out as "50%%cd:~,%".
        line += "%%cd:~,%";
      } else {
        line.append(backslashes, '\\');
        line += c;
      }
      backslashes = 0;
    }
    // Trailing backslashes are doubled so that they do not escape the closing quote.
    line.append(2 * backslashes, '\\');
    line += '"';
  }
  return line;
}

bool runs_command_line(const std::vector<std::string>& arguments) {
  return !arguments.empty() &&
         (equals_ignoring_case(arguments[0], "/C") || equals_ignoring_case(arguments[0], "/K"));
}

}  // namespace common::command_line
