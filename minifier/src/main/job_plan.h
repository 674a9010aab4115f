#pragma once

#include <optional>
#include <string>
#include <vector>

#include "main/arguments.h"

namespace cli {

enum class run_mode { sablon, oriel };

enum class job_kind { script, style };

// One bundle job as the mode lays it out, before its paths are expanded.
struct job_spec {
  job_kind kind;
  std::string name;
  std::string output;
  std::string debug_output;
  std::vector<std::string> files;
  std::vector<std::string> extras;
  bool append_extras = false;
  bool importer = false;
};

// Sablon wins when both switches are given; nothing when neither is.
std::optional<run_mode> choose_mode(const Arguments& arguments);

// The mode's jobs in their order. A list argument that splits into no entry leaves the built-in
// list of its role in force.
std::vector<job_spec> plan_jobs(run_mode mode, const Arguments& arguments);

}  // namespace cli
