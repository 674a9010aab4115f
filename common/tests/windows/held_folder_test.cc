/*
 * Windows tests for the run folders that HeldFolder makes under a parent folder, and for
 * move_over. The first test makes two folders with one prefix and lets one of them go. It then
 * checks that remove_ended_folders deletes only that folder, and that the held folder and its
 * files keep working. The second test puts the source on another volume and checks that move_over
 * still replaces the target.
 */
#include "files/held_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "files/move_over.h"
#include "windows_support.h"

namespace {

using windows_test::read_file;
using windows_test::temp_folder;
using windows_test::write_file;

TEST(Win32HeldFolder, OnlyFoldersLetGoAreRemovedAndTheHolderStillWorksInItsOwn) {
  temp_folder parent;
  auto held = common::HeldFolder::create(parent.text(), "run-");
  auto ended = common::HeldFolder::create(parent.text(), "run-");
  ASSERT_TRUE(held.ok() && ended.ok());
  write_file(held->path() + "\\out.js", "running");
  write_file(ended->path() + "\\out.js", "left by a killed run");
  // The path is copied before the holder is moved into let_go. The holder ends at the closing
  // brace, which lets the folder go.
  const std::string ended_path = ended->path();
  { auto let_go = std::move(*ended); }
  // This folder shares the prefix but was never made by HeldFolder, so the sweep must leave it in
  // place.
  std::filesystem::create_directory(parent.path() / "run-notes");

  common::remove_ended_folders(parent.text(), "run-");

  EXPECT_FALSE(std::filesystem::exists(common::win32::wide(ended_path)));
  EXPECT_TRUE(std::filesystem::exists(parent.path() / "run-notes"));
  EXPECT_EQ(read_file(held->path() + "\\out.js"), "running");
  // The staging files are still made, moved out and deleted while the folder is held.
  write_file(held->path() + "\\out-debug.js", "debug");
  EXPECT_TRUE(common::move_over(held->path() + "\\out.js", parent / "system.js").ok());
  EXPECT_TRUE(::DeleteFileW(common::win32::wide(held->path() + "\\out-debug.js").c_str()));
  EXPECT_EQ(read_file(parent / "system.js"), "running");
}

// Wine gives the Z: drive's folders their own volumes as the Linux file systems under them.
TEST(Win32MoveOver, MovesFromAnotherVolumeByACopyBesideTheTarget) {
  temp_folder here;
  const std::string shm =
      "Z:\\dev\\shm\\korrin-test-move-" + std::to_string(::GetCurrentProcessId());
  if (!::CreateDirectoryW(common::win32::wide(shm).c_str(), nullptr)) {
    GTEST_SKIP() << "no Z:\\dev\\shm here";
  }
  write_file(shm + "\\probe", "x");
  // A plain rename that fails with ERROR_NOT_SAME_DEVICE shows that the two folders lie on
  // different volumes. Only then does the test below mean anything.
  const bool other_volume = common::move_over_parts::rename_replacing(
                                shm + "\\probe", here / "probe") == ERROR_NOT_SAME_DEVICE;
  write_file(shm + "\\out.js", "new");
  write_file(here / "system.js", "old");
  auto moved = common::move_over(shm + "\\out.js", here / "system.js");
  std::error_code ignored;
  // The folder is removed before any skip or assertion, so no run leaves it behind. Errors during
  // removal are ignored.
  std::filesystem::remove_all(common::win32::wide(shm), ignored);
  if (!other_volume) GTEST_SKIP() << "Z:\\dev\\shm is not another volume here";
  ASSERT_TRUE(moved.ok()) << moved.error();
  EXPECT_EQ(read_file(here / "system.js"), "new");
  // Exactly one entry remains, the target, so no staging copy is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(here.path()),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
