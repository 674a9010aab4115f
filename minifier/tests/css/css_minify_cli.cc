// css_minify_cli [--level N] [file]: minifies one sheet (standard input without a file) to
// standard output, for the corpus check. Errors go to standard error with status 1.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "css/minify.h"

int main(int argc, char** argv) {
  int level = 1;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--level" && i + 1 < argc) {
      level = std::stoi(argv[++i]);
    } else {
      path = arg;
    }
  }
  std::string sheet;
  if (path.empty()) {
    sheet.assign(std::istreambuf_iterator<char>(std::cin), {});
  } else {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::cerr << "Could not open " << path << "\n";
      return 1;
    }
    sheet.assign(std::istreambuf_iterator<char>(in), {});
  }
  const auto minified = css::minify(sheet, level);
  if (!minified) {
    std::cerr << minified.error() << "\n";
    return 1;
  }
  std::fwrite(minified->data(), 1, minified->size(), stdout);
  return 0;
}
