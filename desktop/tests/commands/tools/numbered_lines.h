#pragma once

#include <string>

namespace korrin::testing {

// Lines that each differ in number, length and letter, `bytes` long in all (the last one cut), so
// that a byte lost, doubled or moved shows in what arrives.
inline std::string numbered_lines(std::size_t bytes) {
  std::string out;
  for (std::size_t i = 0; out.size() < bytes; ++i) {
    out +=
        std::to_string(i) + " " + std::string(i * 37 % 700, static_cast<char>('a' + i % 26)) + "\n";
  }
  out.resize(bytes);
  return out;
}

}  // namespace korrin::testing
