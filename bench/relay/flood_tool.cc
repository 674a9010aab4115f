// The tool of the relay memory benchmark: floods its output as a tool that misbehaves would.
//   flood_tool errors <error bytes> <output bytes>
//       writes the error bytes to standard error in lines of 1,000 bytes while standard output
//       stays open, then the output bytes to standard output in lines of 1,000 bytes
//   flood_tool for <seconds>
//       writes 100-byte lines to standard error for that many seconds while standard output stays
//       open, then "done <bytes written>" to standard output
//   flood_tool line <bytes>
//       writes one line to standard output and closes it, then writes the bytes to standard error
//       as one line without a line feed
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void write_all(int fd, const std::string& block, unsigned long long bytes) {
  while (bytes > 0) {
    std::size_t size = bytes < block.size() ? static_cast<std::size_t>(bytes) : block.size();
    const char* at = block.data();
    while (size > 0) {
      ssize_t n = ::write(fd, at, size);
      if (n < 0) std::exit(1);
      at += n;
      size -= static_cast<std::size_t>(n);
      bytes -= static_cast<unsigned long long>(n);
    }
  }
}

// A thousand lines of 1,000 bytes, the last byte of each a line feed.
std::string lines_block(char fill) {
  std::string line(999, fill);
  line += '\n';
  std::string block;
  for (int i = 0; i < 1000; ++i) block += line;
  return block;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "errors") == 0) {
    write_all(2, lines_block('e'), std::strtoull(argv[2], nullptr, 10));
    write_all(1, lines_block('o'), std::strtoull(argv[3], nullptr, 10));
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "for") == 0) {
    std::string line(99, 'e');
    line += '\n';
    std::string block;
    for (int i = 0; i < 640; ++i) block += line;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[2]));
    unsigned long long written = 0;
    while (std::chrono::steady_clock::now() < end) {
      write_all(2, block, block.size());
      written += block.size();
    }
    const std::string done = "done " + std::to_string(written) + "\n";
    write_all(1, done, done.size());
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "line") == 0) {
    write_all(1, "started\n", 8);
    ::close(1);
    write_all(2, std::string(1 << 20, 'x'), std::strtoull(argv[2], nullptr, 10));
    return 0;
  }
  std::fprintf(stderr,
               "usage: flood_tool errors <error bytes> <output bytes> | for <seconds> | "
               "line <bytes>\n");
  return 2;
}
