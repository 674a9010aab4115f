/*
 * Tests that FolderLock::acquire blocks while another holder has the folder's lock, whether that
 * holder is a separate process or another lock in the same process, and returns once the holder is
 * gone. has_flock_waiter, polled through eventually, shows that the waiting thread is really
 * blocked before the test frees the holder.
 */
#include "files/folder_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "process/process.h"
#include "support/flock_waiters.h"
#include "support/temp_folder.h"

namespace common {
namespace {

// Holds the lock in another process, which is then killed as a crash would end it.
TEST(FolderLock, WaitsForAnotherHolderAndIsFreedWhenThatProcessDies) {
  test_support::temp_folder temp;
  std::string folder = temp / "creator";
  std::filesystem::create_directories(folder);
  auto holder = test_support::start_flock_holder(folder);
  ASSERT_TRUE(holder.ok()) << holder.error();

  std::atomic<bool> locked = false;
  std::thread waiter([&] {
    auto lock = FolderLock::acquire(folder);
    EXPECT_TRUE(lock.ok()) << lock.error();
    locked = true;
  });
  // Waits until the thread is blocked on the lock, so the check of `locked` that follows does not
  // race the thread's start.
  EXPECT_TRUE(test_support::eventually([&] { return test_support::has_flock_waiter(folder); }));
  EXPECT_FALSE(locked);
  // The holder is killed, not asked to unlock, so only the end of that process frees the lock.
  ASSERT_TRUE(holder->kill_tree().ok());
  (void)holder->wait();
  waiter.join();
  EXPECT_TRUE(locked);
}

TEST(FolderLock, TwoHoldersInOneProcessExcludeEachOtherAndTheSecondIsToldItWaits) {
  test_support::temp_folder temp;
  // The nested folder does not exist yet; the check of is_directory below shows that acquire
  // creates it.
  std::string folder = temp / "a/creator";
  std::atomic<int> told = 0;
  std::optional<FolderLock> first;
  {
    auto lock = FolderLock::acquire(folder, [&] { ++told; });
    ASSERT_TRUE(lock.ok()) << lock.error();
    // Moving the lock out of the Result keeps it held after the block ends.
    first.emplace(std::move(*lock));
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(told, 0) << "a free lock is taken without waiting";
  std::atomic<bool> locked = false;
  std::thread second([&] {
    EXPECT_TRUE(FolderLock::acquire(folder, [&] { ++told; }).ok());
    locked = true;
  });
  EXPECT_TRUE(test_support::eventually([&] { return test_support::has_flock_waiter(folder); }));
  EXPECT_FALSE(locked);
  // The callback ran once, when the second acquire found the lock taken, and not again once the
  // lock was granted.
  EXPECT_EQ(told, 1);
  // Destroying the first lock frees it, which lets the second thread's acquire return.
  first.reset();
  second.join();
  EXPECT_TRUE(locked);
  EXPECT_EQ(told, 1);
}

}  // namespace
}  // namespace common
