// css_bench --runs N file...: minifies each sheet at level 1 N times and prints one JSON line per
// sheet with its input and output bytes and the median time.
// css_bench --big MB file...: minifies the sheets concatenated, repeated to at least MB
// megabytes, once, and prints the time and the process's peak memory.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "css/minify.h"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Peak resident memory in MB, from /proc.
double peak_memory_mb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: css_bench --runs N file... | css_bench --big MB file...\n";
    return 2;
  }
  const std::string mode = argv[1];
  const int number = std::stoi(argv[2]);
  std::vector<std::string> files(argv + 3, argv + argc);
  if (mode == "--big") {
    std::string sheets;
    for (const auto& f : files) sheets += read_file(f) + "\n";
    std::string big;
    while (big.size() < static_cast<std::size_t>(number) * 1000000) big += sheets;
    const auto start = std::chrono::steady_clock::now();
    const auto out = css::minify(big, 1);
    const double seconds = seconds_since(start);
    if (!out) {
      std::cerr << out.error() << "\n";
      return 1;
    }
    std::printf("{\"in\":%zu,\"out\":%zu,\"seconds\":%.4f,\"peak_mb\":%.1f}\n", big.size(),
                out->size(), seconds, peak_memory_mb());
    return 0;
  }
  for (const auto& f : files) {
    const std::string sheet = read_file(f);
    std::vector<double> times;
    std::size_t out_bytes = 0;
    for (int i = 0; i < number; ++i) {
      const auto start = std::chrono::steady_clock::now();
      const auto out = css::minify(sheet, 1);
      times.push_back(seconds_since(start));
      if (!out) {
        std::cerr << f << ": " << out.error() << "\n";
        return 1;
      }
      out_bytes = out->size();
    }
    std::sort(times.begin(), times.end());
    std::printf("{\"file\":\"%s\",\"in\":%zu,\"out\":%zu,\"seconds\":%.6f}\n", f.c_str(),
                sheet.size(), out_bytes, times[times.size() / 2]);
  }
  return 0;
}
