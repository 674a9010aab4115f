// A stand-in for the tools that the Windows tests start. It prints every argument it received as
// "<length>:<UTF-8 bytes>" on a line of its own, so a test can compare them byte for byte. Called
// the way trimlet calls uglifyjs (<input> -c toplevel -m toplevel -o <output>), it also writes
// "/*minified*/" and the input's bytes to the output and succeeds; otherwise it ends with status 3.
// Called as `--errors-first <last>`, it floods standard error before it writes its output.
// Called as `--wait`, it waits for ever; as `--keep-child [--own-group]`, it starts itself with
// `--wait` as its child, prints the child's id and waits for ever.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "process/process.h"
#include "text/windows_text_win32.h"

namespace {

void write_all(DWORD stream, const std::string& bytes) {
  HANDLE handle = ::GetStdHandle(stream);
  for (std::size_t at = 0; at < bytes.size();) {
    DWORD n = 0;
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - at, 65536));
    if (!::WriteFile(handle, bytes.data() + at, size, &n, nullptr)) std::exit(1);
    at += n;
  }
}

// Floods standard error while standard output stays open: the numbers 1 to `last`, one a line,
// then "out" on standard output.
int errors_first(int last) {
  std::string numbers;
  for (int i = 1; i <= last; ++i) numbers += std::to_string(i) + "\n";
  write_all(STD_ERROR_HANDLE, numbers);
  write_all(STD_OUTPUT_HANDLE, "out\n");
  return 0;
}

// Starts a child that waits for ever, tells its id, and waits for ever too.
int keep_child(bool own_group) {
  auto child = common::Process::start({.program = *common::executable_dir() + "\\stand_in_tool.exe",
                                       .args = {"--wait"},
                                       .own_group = own_group});
  if (!child) {
    write_all(STD_ERROR_HANDLE, child.error() + "\n");
    return 4;
  }
  write_all(STD_OUTPUT_HANDLE, std::to_string(child->id()) + "\n");
  ::Sleep(INFINITE);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(common::win32::narrow(argv[i]));
  if (args.size() == 2 && args[0] == "--errors-first") return errors_first(std::stoi(args[1]));
  if (args.size() == 1 && args[0] == "--wait") ::Sleep(INFINITE);
  if (!args.empty() && args[0] == "--keep-child") {
    return keep_child(args.size() == 2 && args[1] == "--own-group");
  }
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
