/*
 * Checks the archive unpacker and its helpers. It covers how entry names are normalised or refused
 * and how each compression method is read. It also covers when a single top folder is dropped,
 * refusals that come before any write, declared-size limits and inflation checks, and the errors
 * for archives that cannot be read. Archives are built by make_zip and make_zips from a JSON list
 * of entries whose kind, repeat and declared_size fields shape each entry. Results are compared
 * with tree, a set of relative paths where folders end in a slash.
 */
#include "commands/creator/unzip.h"

#include <gtest/gtest.h>

#include "commands/creator/unpack_limits.h"
#include "commands/creator/zip_entry_paths.h"
#include "creator_support.h"

namespace korrin::creator {
namespace {

using testing::make_zip;
using testing::tree;
using Paths = std::set<std::string>;

TEST(ContainedEntryPath, KeepsInnerPathsAndRefusesWaysOut) {
  struct Case {
    std::string name;
    std::optional<std::string> want;  // nothing: the name is refused
  };
  // "." segments, empty segments and a trailing slash are dropped, and "./" becomes the empty path
  // of the target itself; dots inside a name are kept. Any ".." segment is refused, even "ext/.."
  // which would stay inside. So are absolute paths, drive letters with or without a slash, any
  // backslash and an empty name.
  const Case cases[] = {
      {"ext/a.txt", "ext/a.txt"},
      {"ext/", "ext"},
      {"./ext//b/./c", "ext/b/c"},
      {"./", ""},
      {"a..b/..c", "a..b/..c"},
      {"..", std::nullopt},
      {"../evil", std::nullopt},
      {"ext/../../evil", std::nullopt},
      {"ext/..", std::nullopt},
      {"/etc/evil", std::nullopt},
      {"C:/evil", std::nullopt},
      {"c:evil", std::nullopt},
      {"ext\\..\\evil", std::nullopt},
      {"ext\\a.txt", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto path = contained_entry_path(c.name);
    // Streams the path or the error, whichever the result holds, to explain a mismatch.
    ASSERT_EQ(path.ok(), c.want.has_value()) << (path ? *path : path.error());
    if (path) {
      EXPECT_EQ(*path, *c.want);
    }
  }
}

TEST(Unzip, ReadsEveryCompressionMethod) {
  const std::string text(5000, 'x');
  const std::vector<std::string> methods = {"store", "deflate", "bzip2", "lzma", "xz", "zstd"};
  test_support::temp_folder temp;
  std::vector<testing::ZipFixture> fixtures;
  for (const auto& method : methods) {
    fixtures.push_back({temp / (method + ".zip"), method,
                        R"([{"name": "ext-6.6.0/", "kind": "dir"},
                            {"name": "ext-6.6.0/build.xml", "data": ")" +
                            text + R"("},
                            {"name": "ext-6.6.0/packages/core/src/Ext.js", "data": "Ext = {};\n"}])"});
  }
  // All archives are built in one call before any is unpacked.
  testing::make_zips(fixtures);
  for (const auto& method : methods) {
    SCOPED_TRACE(method);
    std::string sdk = temp / (method + "-sdk");
    ASSERT_TRUE(unzip(temp / (method + ".zip"), sdk).ok());
    // The single top folder ext-6.6.0 is dropped, and folders appear even where the archive has no
    // entry for them.
    EXPECT_EQ(tree(sdk), (Paths{"build.xml", "packages/", "packages/core/", "packages/core/src/",
                                "packages/core/src/Ext.js"}));
    EXPECT_EQ(test_support::read_file(sdk + "/build.xml"), text);
    EXPECT_EQ(test_support::read_file(sdk + "/packages/core/src/Ext.js"), "Ext = {};\n");
  }
}

TEST(Unzip, DropsOnlyASingleTopFolder) {
  struct Case {
    const char* what;
    std::string entries;
    Paths want;
  };
  // Archiver litter is ignored when looking for a single top folder and then left out. Without a
  // single top folder it is kept like any other entry, and a top-level file is never treated as a
  // folder.
  const Case cases[] = {
      {"single top folder without its own entry",
       R"([{"name": "ext/a"}, {"name": "ext/b/c"}])",
       {"a", "b/", "b/c"}},
      {"archiver litter beside the top folder is left out",
       R"([{"name": "ext/a"}, {"name": "__MACOSX/ext/._a"}, {"name": ".DS_Store"},
           {"name": "Thumbs.db"}, {"name": "__MACOSX/", "kind": "dir"}])",
       {"a"}},
      {"two top folders keep their paths",
       R"([{"name": "one/a"}, {"name": "two/b"}])",
       {"one/", "one/a", "two/", "two/b"}},
      {"a top-level file keeps every path",
       R"([{"name": "ext/a"}, {"name": "readme"}])",
       {"ext/", "ext/a", "readme"}},
      {"litter counts as content without a single top folder",
       R"([{"name": "one/a"}, {"name": "two/b"}, {"name": ".DS_Store"}])",
       {"one/", "one/a", "two/", "two/b", ".DS_Store"}},
      {"a lone top-level file is not a folder", R"([{"name": "ext"}])", {"ext"}},
  };
  test_support::temp_folder temp;
  std::vector<testing::ZipFixture> fixtures;
  for (const auto& c : cases) {
    // Archives are named by index so that fixtures[i] lines up with cases[i] below.
    fixtures.push_back({temp / (std::to_string(fixtures.size()) + ".zip"), "deflate", c.entries});
  }
  testing::make_zips(fixtures);
  for (std::size_t i = 0; i < fixtures.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    std::string sdk = temp / (std::to_string(i) + "-sdk");
    ASSERT_TRUE(unzip(fixtures[i].path, sdk).ok());
    EXPECT_EQ(tree(sdk), cases[i].want);
  }
}

TEST(Unzip, RefusesEntriesThatLeadOutsideBeforeWritingAnything) {
  struct Case {
    std::string entries;
    std::string error;
  };
  // Each archive starts with a harmless entry, which must not be written either.
  const Case cases[] = {
      {R"([{"name": "ext/a"}, {"name": "ext/../../evil"}])",
       "invalid Zip archive: entry \"ext/../../evil\" leads outside the target"},
      {R"([{"name": "ext/a"}, {"name": "../evil"}])",
       "invalid Zip archive: entry \"../evil\" leads outside the target"},
      {R"([{"name": "ext/a"}, {"name": "/tmp/evil"}])",
       "invalid Zip archive: entry \"/tmp/evil\" leads outside the target"},
      {R"([{"name": "ext/a"}, {"name": "C:/evil"}])",
       "invalid Zip archive: entry \"C:/evil\" leads outside the target"},
      // The reader takes backslashes for separators.
      {R"([{"name": "ext/a"}, {"name": "ext\\..\\..\\evil"}])",
       "invalid Zip archive: entry \"ext/../../evil\" leads outside the target"},
      {R"([{"name": "ext/a"}, {"name": "ext/link", "kind": "symlink", "data": "../.."}])",
       "invalid Zip archive: link entry \"ext/link\""},
      {R"([{"name": "ext/a"}, {"name": "ext/link", "kind": "symlink", "data": "/etc"},
           {"name": "ext/link/evil"}])",
       "invalid Zip archive: link entry \"ext/link\""},
  };
  test_support::temp_folder archives;
  std::vector<testing::ZipFixture> fixtures;
  for (const auto& c : cases) {
    fixtures.push_back(
        {archives / (std::to_string(fixtures.size()) + ".zip"), "deflate", c.entries});
  }
  testing::make_zips(fixtures);
  for (std::size_t i = 0; i < fixtures.size(); ++i) {
    SCOPED_TRACE(cases[i].entries);
    test_support::temp_folder temp;
    // The target is nested two levels down to show that not even its parent is created.
    auto unzipped = unzip(fixtures[i].path, temp / "out/sdk");
    ASSERT_FALSE(unzipped.ok());
    EXPECT_EQ(unzipped.error(), cases[i].error);
    // The harmless first entry is not written and no folder is made: every entry is checked before
    // anything is written.
    EXPECT_EQ(tree(temp.path()), Paths{});
  }
}

TEST(UnpackSizeRefusal, AllowsUpTo4GiBAndTheFreeSpace) {
  // k4GiB is 4294967296 bytes, the largest total allowed.
  constexpr std::uint64_t k4GiB = std::uint64_t{4} << 30;
  constexpr std::uint64_t kPlenty = std::uint64_t{1} << 50;
  struct Case {
    std::uint64_t declared, free;
    std::optional<std::string> want;
  };
  // Both limits are inclusive: exactly 4 GiB, or exactly the free space, is allowed. One byte more
  // is refused, as 4294967297 and 101 of 100 show.
  const Case cases[] = {
      {0, 0, std::nullopt},
      {k4GiB, kPlenty, std::nullopt},
      {k4GiB + 1, kPlenty,
       "unsupported Zip archive: its entries declare 4294967297 bytes in all, more than 4 GiB"},
      {100, 100, std::nullopt},
      {101, 100, "not enough free space: the entries declare 101 bytes in all, 100 are free"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.declared << " in " << c.free);
    EXPECT_EQ(unpack_size_refusal(c.declared, c.free), c.want);
  }
  DeclaredSize huge;
  // Adding 5 to 2^64 - 2 would wrap to 3; the total saturates at 2^64 - 1 instead.
  huge.add(~std::uint64_t{0} - 1);
  huge.add(5);
  EXPECT_EQ(huge.total(), ~std::uint64_t{0});
}

TEST(Unzip, RefusesMoreThanTheEntriesDeclareOrMoreThan4GiB) {
  // 0xF0000000 bytes declared twice, by entries that hold a few bytes each.
  const std::string too_big =
      R"([{"name": "ext/a", "data": "abc", "declared_size": 4026531840},
          {"name": "ext/b", "data": "abc", "declared_size": 4026531840}])";
  // A megabyte of zeros that declares 100 bytes: the reader would inflate all of it.
  const std::string inflating =
      R"([{"name": "ext/small", "data": "ok"},
          {"name": "ext/bomb", "data": "0", "repeat": 1048576, "declared_size": 100}])";
  test_support::temp_folder temp;
  testing::make_zips({{temp / "too-big.zip", "deflate", too_big},
                      {temp / "inflating.zip", "deflate", inflating},
                      {temp / "inflating-stored.zip", "store", inflating}});

  // Two declarations of 4026531840 add up to 8053063680, more than 4294967296, so the archive is
  // refused before the target folder exists.
  auto refused = unzip(temp / "too-big.zip", temp / "out/sdk");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(
      refused.error(),
      "unsupported Zip archive: its entries declare 8053063680 bytes in all, more than 4 GiB");
  EXPECT_FALSE(std::filesystem::exists(temp / "out"));

  // Both the deflated and the stored copy are stopped at the declared size.
  for (const char* archive : {"inflating.zip", "inflating-stored.zip"}) {
    SCOPED_TRACE(archive);
    std::string sdk = temp / (std::string(archive) + "-sdk");
    auto stopped = unzip(temp / archive, sdk);
    ASSERT_FALSE(stopped.ok());
    EXPECT_EQ(
        stopped.error(),
        "invalid Zip archive: entry \"ext/bomb\" inflates past its declared size of 100 bytes");
    // unzip itself leaves the partial file, no larger than the 100 declared bytes.
    EXPECT_LE(std::filesystem::file_size(sdk + "/bomb"), 100u);
  }
}

TEST(Unzip, NeverWritesThroughALinkAlreadyOnDisk) {
  test_support::temp_folder temp;
  std::filesystem::create_directories(temp / "sdk");
  std::filesystem::create_directories(temp / "elsewhere");
  // One link to a folder and one to a file, both inside the target and both pointing to elsewhere.
  std::filesystem::create_directory_symlink(temp / "elsewhere", temp / "sdk/packages");
  std::filesystem::create_symlink(temp / "elsewhere/file", temp / "sdk/build.xml");
  for (const char* name : {"ext/packages/evil", "ext/build.xml"}) {
    SCOPED_TRACE(name);
    // Each iteration rewrites a.zip with a different second entry.
    make_zip(temp / "a.zip", "deflate",
             std::string(R"([{"name": "ext/ok"}, {"name": ")") + name + R"("}])");
    auto unzipped = unzip(temp / "a.zip", temp / "sdk");
    ASSERT_FALSE(unzipped.ok());
    // Either link gives a plain i/o error, and nothing reaches the linked folder.
    EXPECT_EQ(unzipped.error(), "i/o error");
    EXPECT_EQ(tree(temp / "elsewhere"), Paths{});
  }
}

TEST(Unzip, ReportsArchivesItCannotRead) {
  test_support::temp_folder temp;
  test_support::write_file(temp / "text.zip", "not an archive at all");
  make_zip(temp / "odd.zip", "unknown", R"([{"name": "ext/a", "data": "abc"}])");
  make_zip(temp / "whole.zip", "deflate", R"([{"name": "ext/a", "data": "abc"}])");
  std::string bytes = test_support::read_file(temp / "whole.zip");
  // Cutting the last 30 bytes removes the 22-byte end-of-central-directory record at the end of
  // every zip file.
  test_support::write_file(temp / "cut.zip", bytes.substr(0, bytes.size() - 30));

  struct Case {
    std::string archive;
    std::string error_start;
  };
  // A missing file gives the system's text. Text and a cut archive are invalid, and an unknown
  // compression method is unsupported.
  const Case cases[] = {
      {"missing.zip", "No such file or directory (os error 2)"},
      {"text.zip", "invalid Zip archive: "},
      {"cut.zip", "invalid Zip archive: "},
      {"odd.zip", "unsupported Zip archive: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.archive);
    auto unzipped = unzip(temp / c.archive, temp / "sdk");
    ASSERT_FALSE(unzipped.ok());
    EXPECT_EQ(unzipped.error().rfind(c.error_start, 0), 0u) << unzipped.error();
  }
}

}  // namespace
}  // namespace korrin::creator
