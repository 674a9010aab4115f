#pragma once

#include <map>

// Ends a process together with every process under it, also those that have left its process group
// or session. Linux only: Windows keeps a child's processes in a job object instead.
namespace common {

// The descendants of one process, each stopped and held by a pidfd. A stopped process can neither
// start another nor end (so that its children would pass to another parent) until it is killed, so
// walking again after each round of stopping finds every process of the tree, also one started
// while the walk was reading.
class FrozenTree {
 public:
  // Stops the process `root`, held by the pidfd `root_handle`, then every process under it.
  FrozenTree(int root, int root_handle);
  FrozenTree(const FrozenTree&) = delete;
  FrozenTree& operator=(const FrozenTree&) = delete;
  // Lets go of the descendants, killed or not.
  ~FrozenTree();

  // Kills every stopped descendant.
  void kill();

 private:
  // pid → pidfd of each stopped descendant.
  std::map<int, int> stopped_;
};

}  // namespace common
