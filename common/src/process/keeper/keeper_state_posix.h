#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "files/file_descriptor.h"

// What the program holds of its keepers (child_keeper.h), shared with Process.
namespace common::keeper {

struct KeeperState {
  std::mutex mutex;     // over all below; held while a keeper is spawned
  std::string program;  // empty while children are not kept
  FileDescriptor life_write;
  FileDescriptor life_read;
  FileDescriptor done_read;
  FileDescriptor done_write;
  bool ended = false;
  // A pidfd of each keeper not reaped yet, by its id: the program's end kills those that do not
  // end in time.
  std::map<int, FileDescriptor> keepers;
  // The longest grace a kept child has been given.
  std::chrono::milliseconds longest_grace{0};
  // Keepers whose Process is gone while they still kept processes: reaped once they have ended.
  std::vector<int> lingering;
};

KeeperState& state();

// Reaps the lingering keepers that have ended. The mutex is held.
void reap_lingering(KeeperState& keeping);

// Lets go of a keeper that has been reaped. The mutex is not held.
void forget(int pid);

}  // namespace common::keeper
