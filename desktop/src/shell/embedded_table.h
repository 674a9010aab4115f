#pragma once

#include <span>
#include <string>
#include <string_view>

#include "result.h"

namespace korrin::shell {

// One file of the interface, compressed with Brotli. Keys are paths from the origin's root
// ("/index.html"); two keys with identical bytes share one `compressed` view.
struct embedded_file {
  std::string_view key;
  std::string_view compressed;
};

// The interface files compiled into the program, looked up the way a page path is served.
class embedded_table {
 public:
  explicit embedded_table(std::span<const embedded_file> files) : files_(files) {}

  // Returns the file for a requested path: the path itself, then with ".html", then with
  // "/index.html", then "/index.html"; nullptr when none exists. An empty path is the root.
  const embedded_file* find(std::string_view path) const;
  const embedded_file* find_exact(std::string_view key) const;

  std::span<const embedded_file> files() const { return files_; }

 private:
  std::span<const embedded_file> files_;
};

// The table the build generated from the interface's output folder.
embedded_table compiled_pages();

// Returns the original bytes of a compressed file.
common::Result<std::string> decompress(const embedded_file& file);

}  // namespace korrin::shell
