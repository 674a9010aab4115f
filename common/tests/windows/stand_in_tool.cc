// A stand-in for the tools that the Windows tests start. It prints every argument it received as
// "<length>:<UTF-8 bytes>" on a line of its own, so a test can compare them byte for byte. Called
// the way trimlet calls uglifyjs (<input> -c toplevel -m toplevel -o <output>), it also writes
// "/*minified*/" and the input's bytes to the output and succeeds; otherwise it ends with status 3.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "windows_text_win32.h"

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(common::win32::narrow(argv[i]));
  for (const auto& arg : args) std::printf("%zu:%s\n", arg.size(), arg.c_str());
  if (args.size() == 7 && args[1] == "-c" && args[5] == "-o") {
    std::ifstream in(std::filesystem::path(common::win32::wide(args[0])), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::ofstream(std::filesystem::path(common::win32::wide(args[6])), std::ios::binary)
        << "/*minified*/" << bytes;
    std::fflush(stdout);
    return 0;
  }
  std::fflush(stdout);
  return args.empty() ? 0 : 3;
}
