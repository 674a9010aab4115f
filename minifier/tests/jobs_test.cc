/*
 * Checks the script and style bundling jobs end to end against a temporary source tree. A fixture
 * writes sample scripts under the folder named by ORPATH and a home file under HOME, gives each
 * job its own staging folder, and reads the finished bundles back from the tree. The debug bundle
 * is compared with the plain concatenation plus importer text and extras. The minified bundle is
 * compared with a real uglifyjs run, or with the plain concatenation when uglifyjs is missing or
 * fails. Other tests cover progress text, stale staging files, failing entries, byte handling in
 * style bundles and path expansion errors at creation.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "api/importer_text.h"
#include "api/script_job.h"
#include "api/style_job.h"
#include "css/minify.h"
#include "support.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace {

using test_support::read_file;
using test_support::scoped_env;
using test_support::temp_folder;
using test_support::write_file;

// Concatenation inserts no separator, so kAlpha + kBeta is exactly the expected debug bundle and
// the end of alpha runs straight into beta's first line.
const std::string kAlpha = "var alpha = [1, 2];console.log(alpha);";  // no trailing line feed
const std::string kBeta =
    "function greet(name) { return 'hi ' + name; }\nconsole.log(greet('x'));\n";
const std::string kExtra = "/* extra */ var keep_me = 1;\n";

// A source tree under ORPATH, with staging in a folder of its own.
class JobsTest : public ::testing::Test {
 protected:
  // Points ORPATH and HOME into the temporary root, so every $ORPATH, ${ORPATH} and ~ entry
  // resolves to files written just below.
  JobsTest() : orpath_("ORPATH", root_ / "or"), home_("HOME", root_ / "home") {
    write_file(root_.path() / "or/a.js", kAlpha);
    write_file(root_.path() / "or/b.js", kBeta);
    write_file(root_.path() / "or/extra.js", kExtra);
    write_file(root_.path() / "home/h.js", "home();");
    // The staging folder must exist before any job runs, because both job builders hand it out as
    // the staging location.
    std::filesystem::create_directories(root_.path() / "stage");
  }

  // What uglifyjs makes of `source` with the options the job passes.
  std::string uglified(const std::string& source) {
    write_file(root_ / "reference.js", source);
    // Overwrites the reference file in place with the options the job passes, so the result is
    // directly comparable with the job's minified bundle.
    auto result = test_support::run("uglifyjs", {root_ / "reference.js", "-c", "toplevel", "-m",
                                                 "toplevel", "-o", root_ / "reference.js"});
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_EQ(result.status, 0) << result.err;
    return read_file(root_ / "reference.js");
  }

  api::ScriptJob script_job() {
    auto job = api::ScriptJob::create("Test", "$ORPATH/out.min.js", "$ORPATH/out.debug.js");
    EXPECT_TRUE(job.ok());
    // Replaces the job's staging location with root/stage, keeping staged files out of the source
    // tree and inspectable by the tests.
    job->staging_folder = [this] { return common::Result<std::string>(root_ / "stage"); };
    return *job;
  }

  api::StyleJob style_job() {
    auto job = api::StyleJob::create("Style", "$ORPATH/s.min.css", "$ORPATH/s.debug.css");
    EXPECT_TRUE(job.ok());
    job->staging_folder = [this] { return common::Result<std::string>(root_ / "stage"); };
    return *job;
  }

  std::string tree(const std::string& name) { return read_file(root_.path() / "or" / name); }

  // Declared before the two scoped_env members, so it is built first and its path is valid when
  // their initialisers use it.
  temp_folder root_;
  scoped_env orpath_;
  scoped_env home_;
};

TEST_F(JobsTest, ScriptBundlesInEitherOrderWithOrWithoutImporterAndExtras) {
  struct Case {
    std::vector<std::string> files;
    bool importer;
    bool append_extras;
    std::string concatenation;
  };
  const Case cases[] = {
      {{"$ORPATH/a.js", "$ORPATH/b.js"}, false, false, kAlpha + kBeta},
      {{"${ORPATH}/b.js", "$ORPATH/a.js"}, false, false, kBeta + kAlpha},
      {{"$ORPATH/a.js", "$ORPATH/b.js"}, true, true, kAlpha + kBeta},
      {{"~/h.js", "$ORPATH/a.js"}, false, true, "home();" + kAlpha},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.concatenation);
    auto job = script_job();
    job.files = c.files;
    job.importer = c.importer;
    job.append_extras = c.append_extras;
    // Extras are set in every case but appear in the output only when append_extras is true.
    job.extras = {"$ORPATH/extra.js"};
    std::ostringstream progress, warnings;
    ASSERT_TRUE(job.run(progress, warnings).ok());

    const std::string extras = c.append_extras ? kExtra : "";
    // The debug bundle gets the debug importer text and the minified one the plain text; both are
    // empty strings when no importer is asked for.
    const std::string debug_importer(c.importer ? api::kImporterDebug : "");
    const std::string plain_importer(c.importer ? api::kImporterPlain : "");
    EXPECT_EQ(tree("out.debug.js"), c.concatenation + debug_importer + extras);
    // Extras go after minification untouched, so they are appended to the uglified text rather
    // than passed to uglifyjs.
    EXPECT_EQ(tree("out.min.js"), uglified(c.concatenation + plain_importer) + extras);
  }
}

TEST_F(JobsTest, ImporterTextIsExact) {
  EXPECT_EQ(
      api::kImporterDebug,
      "\n\t\t\tExt.define('Oriel.boot.Importer', {\n\t\t\t\t\n\t\t\t\tsingleton: true,\n\n"
      "\t\t\t\tmixins: [\n\t\t\t\t\t'Ext.mixin.Mashup'\n\t\t\t\t],\n\n\t\t\t\trequiredScripts: [\n"
      "\t\t\t\t\t'/oriel/system-debug.js'\n\t\t\t\t]\n\t\t\t});\n\t\t\t");
  std::string plain(api::kImporterDebug);
  // 15 is the length of "system-debug.js", so the plain text differs only in that one script name.
  plain.replace(plain.find("system-debug.js"), 15, "system.js");
  EXPECT_EQ(api::kImporterPlain, plain);
}

TEST_F(JobsTest, ProgressLinesOfABootLikeJob) {
  auto job = script_job();
  job.files = {"$ORPATH/a.js"};
  job.importer = true;
  job.append_extras = true;
  std::ostringstream progress, warnings;
  ASSERT_TRUE(job.run(progress, warnings).ok());
  // These lines appear even though no extras are listed, because append_extras alone triggers the
  // extra step; the job ends with an empty line.
  EXPECT_EQ(
      progress.str(),
      "Test: start\nTest: Concatenating files\nTest: Concatenating done\nTest: Processing files\n"
      "Test: Appeding extra\nTest: Appeding done\nTest: done\n\n");
}

// Missing, or failed after writing garbage: the minified bundle is the text the minifier was given.
TEST_F(JobsTest, WithoutAWorkingUglifyjsTheMinifiedBundleIsThePlainConcatenation) {
  // $7 is the seventh argument, which in the argument order used by uglified is the -o output
  // path, so garbage lands where the minified output would go before the nonzero exit.
  write_file(root_ / "failing/uglifyjs", "#!/bin/sh\nprintf garbage > \"$7\"\nexit 2\n");
  // owner_all includes the execute bit, so PATH lookup can run the script.
  std::filesystem::permissions(root_ / "failing/uglifyjs", std::filesystem::perms::owner_all);
  const std::string plain = "; the minified bundle is the plain concatenation\n";
  struct Case {
    std::string path;
    std::string warning;
  };
  const Case cases[] = {
      {root_ / "empty", "uglifyjs could not be started" + plain},
      {root_ / "failing", "uglifyjs failed with exit status 2" + plain},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    scoped_env path("PATH", c.path);
    auto job = script_job();
    job.files = {"$ORPATH/a.js", "$ORPATH/b.js"};
    job.importer = true;
    job.append_extras = true;
    job.extras = {"$ORPATH/extra.js"};
    std::ostringstream progress, warnings;
    ASSERT_TRUE(job.run(progress, warnings).ok());
    // Neither the garbage nor a missing output leaks in: the bundle is the concatenation with the
    // plain importer, then the extras.
    EXPECT_EQ(tree("out.min.js"), kAlpha + kBeta + std::string(api::kImporterPlain) + kExtra);
    // The warning also names the cause, either start failure or exit status, and is the only text
    // written to warnings.
    EXPECT_EQ(warnings.str(), c.warning);
    EXPECT_TRUE(progress.str().ends_with("Test: done\n\n"));
  }
}

TEST_F(JobsTest, OldStagingFilesAreDeletedOrTruncatedFirst) {
  write_file(root_ / "stage/out-debug.js", "stale debug");
  // 10000 bytes is far longer than kAlpha, so any leftover tail would show in the bundle if the
  // staging file were only overwritten, not truncated.
  write_file(root_ / "stage/out.js", std::string(10000, 'x'));
  // With no uglifyjs on PATH the minified bundle equals the concatenation, so both outputs must be
  // exactly kAlpha.
  scoped_env path("PATH", root_ / "empty");
  auto job = script_job();
  job.files = {"$ORPATH/a.js"};
  std::ostringstream progress, warnings;
  ASSERT_TRUE(job.run(progress, warnings).ok());
  EXPECT_EQ(tree("out.debug.js"), kAlpha);
  EXPECT_EQ(tree("out.min.js"), kAlpha);
}

TEST_F(JobsTest, AFailingEntryStopsTheJobAndLeavesTheBundles) {
  struct Case {
    std::string bad_entry;
    std::string error;
    std::string cause;
  };
  const Case cases[] = {
      {"$ORPATH/missing.js", "No such file or directory (os error 2)", ""},
      {"$NO_SUCH_VARIABLE/x.js",
       "error looking key 'NO_SUCH_VARIABLE' up: environment variable not found",
       "environment variable not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bad_entry);
    // Old bundles are written on each pass to show that a failed run never replaces them.
    write_file(root_ / "or/out.debug.js", "old debug");
    write_file(root_ / "or/out.min.js", "old min");
    auto job = script_job();
    job.files = {"$ORPATH/a.js", c.bad_entry};
    std::ostringstream progress, warnings;
    auto ran = job.run(progress, warnings);
    ASSERT_FALSE(ran.ok());
    EXPECT_EQ(ran.error(), c.error);
    EXPECT_EQ(ran.failure().cause, c.cause);
    // Progress stops right after concatenation starts, with no done line, because the failing
    // entry ends the run there.
    EXPECT_EQ(progress.str(), "Test: start\nTest: Concatenating files\n");
    EXPECT_EQ(tree("out.debug.js"), "old debug");
    EXPECT_EQ(tree("out.min.js"), "old min");
    // Staging still holds what was concatenated before the failure, here only the first entry.
    EXPECT_EQ(read_file(root_ / "stage/out-debug.js"), kAlpha);
  }
}

TEST_F(JobsTest, StyleBundlesKeepBytesForDebugAndDecodeForMinification) {
  const std::string first = "a { color: #ffffff; }";
  // The byte 0xE9 is not valid UTF-8 on its own, so the debug bundle must keep it as is while
  // minification sees it decoded.
  const std::string second = "/* caf\xe9 */ b { margin: 0px; }\n";
  write_file(root_ / "or/one.css", first);
  write_file(root_ / "or/two.css", second);
  write_file(root_ / "or/extra.css", ".x{}\n");
  auto job = style_job();
  job.files = {"$ORPATH/one.css", "$ORPATH/two.css"};
  job.extras = {"$ORPATH/extra.css"};
  job.append_extras = true;
  std::ostringstream progress;
  ASSERT_TRUE(job.run(progress).ok());

  EXPECT_EQ(tree("s.debug.css"), first + second + ".x{}\n");
  // Minifier input differs from the debug bytes: a line feed follows the first file, which has
  // none, and the invalid byte becomes U+FFFD.
  auto minified = css::minify(first + "\n" + "/* caf\uFFFD */ b { margin: 0px; }\n", 1);
  ASSERT_TRUE(minified.ok());
  // Extras are appended after minification, as with scripts.
  EXPECT_EQ(tree("s.min.css"), *minified + ".x{}\n");
  EXPECT_EQ(progress.str(),
            "Style: start\nStyle: Concatenating files\nStyle: Concatenating done\nStyle: "
            "Processing files\n"
            "Style: Appeding extra\nStyle: Appeding done\nStyle: done\n\n");
}

TEST(JobCreation, NamesTheOutputPathThatCannotBeExpanded) {
  // std::nullopt leaves ORPATH unset, so any output path using it cannot be expanded.
  scoped_env orpath("ORPATH", std::nullopt);
  scoped_env other("OTHER", "/o");
  auto first = api::ScriptJob::create("x", "$ORPATH/a.js", "$OTHER/b.js");
  ASSERT_FALSE(first.ok());
  // The error names whichever output path failed: here the minified one, in the second call the
  // debug one, while the OTHER path expands.
  EXPECT_EQ(first.error(), "Could not expand path for file: $ORPATH/a.js");
  auto second = api::StyleJob::create("x", "$OTHER/a.css", "${ORPATH}/b.css");
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error(), "Could not expand path for file: ${ORPATH}/b.css");
}

}  // namespace
