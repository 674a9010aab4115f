/*
 * Keeps no children on Windows: keeping fails, and ending has nothing to wait for.
 */
#include "process/keeper/child_keeper.h"

namespace common {

const char kKeeperName[] = "korrin_keeper.exe";

Status keep_children(const std::string&) {
  return Error{"children are not kept on Windows"};
}

bool end_kept_children(std::chrono::milliseconds) {
  return true;
}

}  // namespace common
