#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process/output/byte_source.h"

namespace test_support {

// What `seq 1 <last>` writes.
inline std::string numbers(int last) {
  std::string all;
  for (int i = 1; i <= last; ++i) all += std::to_string(i) + "\n";
  return all;
}

// Every read of `source` through a buffer of `size`, up to its end; a failed read fails the test.
inline std::vector<std::string> read_pieces(common::ByteSource& source, std::size_t size) {
  std::vector<std::string> pieces;
  std::string buffer(size, '\0');
  for (;;) {
    auto n = source.read(buffer.data(), buffer.size());
    EXPECT_TRUE(n.ok());
    if (!n || *n == 0) return pieces;
    pieces.push_back(buffer.substr(0, *n));
  }
}

inline std::string joined(const std::vector<std::string>& pieces) {
  std::string all;
  for (const auto& piece : pieces) all += piece;
  return all;
}

}  // namespace test_support
