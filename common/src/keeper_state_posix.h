#pragma once

#include <mutex>
#include <string>
#include <vector>

// What the program holds of its keepers (child_keeper.h), shared with Process.
namespace common::keeper {

struct KeeperState {
  std::mutex mutex;     // over all below; held while a keeper is spawned
  std::string program;  // empty while children are not kept
  int life_write = -1;
  int life_read = -1;
  int done_read = -1;
  int done_write = -1;
  bool ended = false;
  // Keepers whose Process is gone while they still kept processes: reaped once they have ended.
  std::vector<int> lingering;
};

KeeperState& state();

// Reaps the lingering keepers that have ended. The mutex is held.
void reap_lingering(KeeperState& keeping);

}  // namespace common::keeper
