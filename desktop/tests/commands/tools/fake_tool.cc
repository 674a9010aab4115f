// Stands in for the build tools in runner tests. Records its arguments and working folder as JSON
// in the file named by FAKE_TOOL_RECORD, then follows the script in the file named by
// FAKE_TOOL_SCRIPT, one command a line:
//   out:<text>     writes the text to standard output (\n \r \e \\ unescaped)
//   err:<text>     the same on standard error
//   errfill:<n>    writes n bytes to standard error at once, in lines of 1,024
//   errlines:<n>   writes n bytes of numbered_lines() to standard error at once
//   exit:<status>  exits with that status
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "numbered_lines.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

std::string unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    char next = text[++i];
    out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 'e' ? '\x1B' : next;
  }
  return out;
}

void write(std::FILE* stream, const std::string& bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::fflush(stream);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // The script's bytes go out as they stand, with no CR before each LF.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  if (const char* record = std::getenv("FAKE_TOOL_RECORD")) {
    nlohmann::json call = {{"args", nlohmann::json::array()},
                           {"cwd", std::filesystem::current_path().string()}};
    for (int i = 1; i < argc; ++i) call["args"].push_back(argv[i]);
    std::ofstream(record) << call.dump();
  }
  const char* script = std::getenv("FAKE_TOOL_SCRIPT");
  if (!script) return 0;
  std::ifstream lines(script);
  std::string line;
  while (std::getline(lines, line)) {
    auto colon = line.find(':');
    std::string command = line.substr(0, colon);
    std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
    if (command == "out") write(stdout, unescape(value));
    if (command == "err") write(stderr, unescape(value));
    if (command == "errfill") {
      std::string row(1023, 'e');
      row += '\n';
      std::string fill;
      for (long left = std::stol(value); left > 0; left -= 1024) fill += row;
      write(stderr, fill);
    }
    if (command == "errlines") write(stderr, korrin::testing::numbered_lines(std::stoul(value)));
    if (command == "exit") return std::stoi(value);
  }
  return 0;
}
