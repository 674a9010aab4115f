#pragma once

#include <string>
#include <vector>

#include "result.h"

// Starts a keeper (child_keeper.h) as the first process of a pid namespace of its own, in a user
// namespace of its own too when the program is not root; as a plain child where the system
// refuses namespaces.
namespace common::keeper {

// A descriptor the keeper finds at `target`.
struct Passed {
  int fd;
  int target;
};

struct Started {
  int pid = -1;
  int handle = -1;  // a pidfd of the keeper
  bool in_namespace = false;
};

// `args` are the keeper's arguments after its name. Namespaces are tried while the system has not
// refused them once.
Result<Started> start_keeper(const std::string& keeper, const std::vector<std::string>& args,
                             const std::string& working_dir, const std::vector<Passed>& passed,
                             char* const* environment);

}  // namespace common::keeper
