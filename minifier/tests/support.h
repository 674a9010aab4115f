/*
 * Helpers shared by the minifier tests: run starts a program with stdout and stderr piped, drains
 * both, and returns the exit status and captured text.
 */
#pragma once

#include <string>
#include <thread>
#include <vector>

#include "process/process.h"
#include "support/read_all.h"

namespace test_support {

struct run_result {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs a program to its end with both output streams captured.
inline run_result run(const std::string& program, std::vector<std::string> args) {
  auto child = common::Process::start({.program = program,
                                       .args = std::move(args),
                                       .stdout_mode = common::Stdio::pipe,
                                       .stderr_mode = common::Stdio::pipe});
  // A start failure returns status -1 with the start error as err and empty out.
  if (!child) return {.err = child.error()};
  run_result result;
  // Stderr is drained on its own thread while stdout is read here, so a child filling one pipe
  // cannot stall while the other waits to be read.
  std::thread errors([&] { result.err = read_all(child->stderr_pipe()); });
  result.out = read_all(child->stdout_pipe());
  errors.join();
  result.status = child->wait().ok() ? *child->wait() : -1;
  return result;
}

}  // namespace test_support
