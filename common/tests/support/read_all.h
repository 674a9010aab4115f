#pragma once

#include <string>

#include "process/process.h"

namespace test_support {

// Everything the pipe gives until its writer closes it or a read fails.
inline std::string read_all(common::PipeReader& pipe) {
  std::string text;
  char buffer[4096];
  for (;;) {
    auto n = pipe.read(buffer, sizeof buffer);
    if (!n || *n == 0) break;
    text.append(buffer, *n);
  }
  return text;
}

}  // namespace test_support
