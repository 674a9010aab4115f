/*
 * Tests counts_as_folder, which judges an entry by its attribute bits and reparse tag, and
 * list_sub_folders, which names the real sub-folders of a folder.
 */
#include "files/sub_folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "support/temp_folder.h"

namespace {

TEST(SubFolders, WindowsEntryTestLeavesOutOnlyNameSurrogates) {
  struct Case {
    std::uint32_t attributes;
    std::uint32_t tag;
    bool want;
  } cases[] = {
      {0x10, 0, true},                    // folder
      {0x20, 0, false},                   // file
      {0x10 | 0x400, 0xA000000C, false},  // symbolic link to a folder
      {0x10 | 0x400, 0xA0000003, false},  // junction
      {0x10 | 0x400, 0x9000001A, true},   // cloud placeholder
      {0x10 | 0x2 | 0x4, 0, true},        // hidden system folder
      {0x20 | 0x400, 0xA000000C, false},  // symbolic link to a file
  };
  for (const auto& c : cases) {
    // The tag tells apart cases that share the same attribute bits.
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(common::counts_as_folder(c.attributes, c.tag), c.want);
  }
}

TEST(SubFolders, ListsFoldersButNeverLinksOrFiles) {
  test_support::temp_folder root;
  std::filesystem::create_directory(root.path() / "real");
  test_support::write_file(root.path() / "file", "x");
  ASSERT_EQ(::symlink((root.path() / "real").c_str(), (root / "link").c_str()), 0);
  // The link to real and the plain file are both left out, and a missing root yields an empty list
  // rather than an error.
  EXPECT_EQ(common::list_sub_folders(root.path().string()), std::vector<std::string>{"real"});
  EXPECT_TRUE(common::list_sub_folders(root / "missing").empty());
}

}  // namespace
