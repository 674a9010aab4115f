/*
 * Windows tests of the file helpers in a real temporary folder. They cover UTF-8 names reaching
 * the file system as UTF-16, moving onto a file while the source is still open, append and
 * truncate modes, and error texts. They also cover replacing files, with earlier ones undone when
 * a later one fails, bounded reads, sub-folder listings, known folders and environment values.
 */
#include "files/files.h"

#include <gtest/gtest.h>

#include "process/environment.h"
#include "files/known_folders.h"
#include "text/os_error.h"
#include "files/regular_file.h"
#include "files/replace_file.h"
#include "files/sub_folders.h"
#include "text/utf8_path.h"
#include "windows_support.h"

namespace {

// A narrow path would be read in the local code page, which cannot hold every name.
TEST(Win32Files, Utf8PathsReachTheFileSystemAsTheirUtf16Names) {
  windows_test::temp_folder folder;
  const std::string name =
      "\xC3\xBC"
      "ber \xE2\x82\xAC \xE6\x97\xA5\xF0\x9F\x99\x82";  // "über € 日🙂"
  // The wstring check shows each character arrived intact, including the one that needs a
  // surrogate pair, and path_text must give back the same bytes.
  const auto path = folder.path() / common::utf8_path(name);
  EXPECT_EQ(path.filename().wstring(), L"\u00FCber \u20AC \u65E5\U0001F642");
  EXPECT_EQ(common::path_text(path.filename()), name);
  windows_test::write_file(common::path_text(path), "x");
  EXPECT_TRUE(std::filesystem::exists(folder.path() / L"\u00FCber \u20AC \u65E5\U0001F642"));
  EXPECT_EQ(*common::read_file(common::path_text(path)), "x");
}

TEST(Win32Files, MoveReplacesTheTargetWhileTheStagedFileIsStillOpen) {
  windows_test::temp_folder folder;
  const std::string staged = folder / "out.js";
  const std::string target = folder / "system.js";
  windows_test::write_file(target, "old");
  // The staged file stays open through the move, and a separate write to it succeeds meanwhile.
  // That later text is what reaches the target.
  auto file = common::output_file::open(staged, common::open_mode::truncate);
  ASSERT_TRUE(file.ok()) << file.error();
  ASSERT_TRUE(file->write("new").ok());
  // Other processes may read and rewrite it meanwhile, as the minifier does.
  windows_test::write_file(staged, "rewritten");
  ASSERT_TRUE(common::move_file(staged, target).ok());
  EXPECT_EQ(windows_test::read_file(target), "rewritten");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "out.js"));
}

TEST(Win32Files, AppendingWritesAfterWhatTheFileHolds) {
  windows_test::temp_folder folder;
  windows_test::write_file(folder / "f", "one ");
  {
    // The block closes the file before it is read back.
    auto file = common::output_file::open(folder / "f", common::open_mode::append);
    ASSERT_TRUE(file.ok()) << file.error();
    ASSERT_TRUE(file->write("two").ok());
  }
  EXPECT_EQ(*common::read_file(folder / "f"), "one two");
  auto truncated = common::output_file::open(folder / "f", common::open_mode::truncate);
  ASSERT_TRUE(truncated.ok());
  // Opening with truncate empties the file even when nothing is written before close.
  truncated->close();
  EXPECT_EQ(*common::read_file(folder / "f"), "");
}

TEST(Win32Files, FailuresReadAsTheSystemsTextWithTheCode) {
  windows_test::temp_folder folder;
  auto missing = common::read_file(folder / "missing.js");
  ASSERT_FALSE(missing.ok());
  // The text is the system's message for code 2 on one line, with the code after it. Removing a
  // missing file counts as success, while moving one fails.
  EXPECT_EQ(missing.error(), common::os_error_text(2));
  EXPECT_EQ(missing.error().find('\n'), std::string::npos);
  EXPECT_NE(missing.error().find(" (os error 2)"), std::string::npos);
  EXPECT_TRUE(common::remove_file_if_exists(folder / "missing.js").ok());
  EXPECT_FALSE(common::move_file(folder / "missing.js", folder / "x").ok());
}

TEST(Win32Files, ReplaceFileLeavesNoStagedFileBehind) {
  windows_test::temp_folder folder;
  windows_test::write_file(folder / "list.json", "old");
  ASSERT_TRUE(common::replace_file(folder / "list.json", "[]\n").ok());
  EXPECT_EQ(windows_test::read_file(folder / "list.json"), "[]\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1);
}

// The last rename fails after the others have happened: its target is a folder.
TEST(Win32Files, ReplaceFilesPutsTheEarlierFilesBackWhenALaterOneFails) {
  windows_test::temp_folder folder;
  windows_test::write_file(folder / "list.json", "old list");
  std::filesystem::create_directory(folder.path() / "boot.json");
  const common::FileContent files[] = {{folder / "list.json", "new list"},
                                       {folder / "fresh.json", "new"},
                                       {folder / "boot.json", "x"}};
  // The failure names index 2. list.json is back to its old text and fresh.json is gone, so only
  // list.json and the boot.json folder remain.
  auto failure = common::replace_files(files);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->index, 2u);
  EXPECT_EQ(windows_test::read_file(folder / "list.json"), "old list");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "fresh.json"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            2);

  // With the folder gone, the same three files all go in, boot.json created anew.
  std::filesystem::remove(folder.path() / "boot.json");
  EXPECT_FALSE(common::replace_files(files).has_value());
  EXPECT_EQ(windows_test::read_file(folder / "list.json"), "new list");
  EXPECT_EQ(windows_test::read_file(folder / "boot.json"), "x");
}

TEST(Win32Files, ReadsOnlyRegularFilesWithinTheLimit) {
  windows_test::temp_folder folder;
  windows_test::write_file(folder / "small", "0123456789");
  windows_test::write_file(folder / "eleven", "0123456789A");
  EXPECT_EQ(*common::read_regular_file(folder / "small", 10), "0123456789");
  EXPECT_EQ(common::read_regular_file(folder / "eleven", 10).error(),
            "the file is larger than 10 bytes");
  // NUL is the null device, which is no regular file. The folder itself also fails, its error text
  // unchecked.
  EXPECT_EQ(common::read_regular_file("NUL", 10).error(), "the file is not a regular file");
  EXPECT_FALSE(common::read_regular_file(folder.text(), 10).ok());
  EXPECT_EQ(common::read_regular_file(folder / "missing", 10).error(), common::os_error_text(2));
}

TEST(Win32Files, ListsSubFoldersWithTheirNames) {
  windows_test::temp_folder folder;
  std::filesystem::create_directory(folder.path() / L"th\u00e9me");
  windows_test::write_file(folder / "file", "x");
  // The name with é comes back as UTF-8 and the plain file is left out. A missing folder gives an
  // empty list.
  EXPECT_EQ(common::list_sub_folders(folder.text()), std::vector<std::string>{"th\xC3\xA9me"});
  EXPECT_TRUE(common::list_sub_folders(folder / "missing").empty());
}

TEST(Win32KnownFolders, NameTheUsersFolders) {
  for (auto lookup :
       {common::profile_dir, common::roaming_app_data_dir, common::local_app_data_dir}) {
    auto folder = lookup();
    ASSERT_TRUE(folder.has_value());
    EXPECT_TRUE(std::filesystem::is_directory(common::win32::wide(*folder))) << *folder;
  }
  EXPECT_NE(*common::roaming_app_data_dir(), *common::local_app_data_dir());
  // rfind at position 0 checks that the roaming folder's path starts with the profile path.
  EXPECT_EQ(common::roaming_app_data_dir()->rfind(*common::profile_dir(), 0), 0u);
}

TEST(Win32KnownFolders, TemporaryFolderFollowsTmp) {
  windows_test::temp_folder folder;
  windows_test::scoped_env tmp("TMP", folder.text());
  EXPECT_EQ(common::temp_dir(), folder.text() + "\\");
}

TEST(Win32Environment, UnpairedSurrogatesMarkAValueAsNotUnicode) {
  const wchar_t bad[] = {L'a', static_cast<wchar_t>(0xD800), 0};
  ::SetEnvironmentVariableW(L"KORRIN_TEST_BAD", bad);
  // A lone surrogate comes back in WTF-8 form, not replaced. An empty value is present and empty,
  // while a removed variable has no value.
  EXPECT_EQ(common::environment_variable("KORRIN_TEST_BAD"), "a\xED\xA0\x80");
  ::SetEnvironmentVariableW(L"KORRIN_TEST_BAD", L"");
  EXPECT_EQ(common::environment_variable("KORRIN_TEST_BAD"), "");
  ::SetEnvironmentVariableW(L"KORRIN_TEST_BAD", nullptr);
  EXPECT_FALSE(common::environment_variable("KORRIN_TEST_BAD").has_value());
}

}  // namespace
