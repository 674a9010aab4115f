#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace cli {

// The parsed command line.
struct Arguments {
  std::string boot;     // -b / --boot
  std::string list;     // -l / --list
  std::string extra;    // the positional EXTRA
  bool sablon = false;  // -i / --sablon
  bool oriel = false;   // -p / --oriel
};

// Either the arguments to run with, or the status to end with at once (help, version, usage error).
struct parse_outcome {
  std::optional<Arguments> arguments;
  int exit_status = 0;
};

// Reads the command line. Help and version go to `out` (status 0); a usage error goes with the
// usage to `err` (status 2).
parse_outcome parse_arguments(int argc, const char* const* argv, std::ostream& out,
                              std::ostream& err);

}  // namespace cli
