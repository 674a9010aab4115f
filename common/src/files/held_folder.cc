/*
 * Moves HeldFolder objects: the source keeps -1 as its handle, so only one object lets go, and
 * assignment first lets go of its own folder.
 */
#include "files/held_folder.h"

#include <utility>

namespace common {

HeldFolder::HeldFolder(HeldFolder&& other) noexcept
    : path_(std::move(other.path_)), handle_(std::exchange(other.handle_, -1)) {}

HeldFolder& HeldFolder::operator=(HeldFolder&& other) noexcept {
  if (this != &other) {
    let_go();
    path_ = std::move(other.path_);
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

HeldFolder::~HeldFolder() {
  let_go();
}

}  // namespace common
