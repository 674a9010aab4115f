/*
 * Checks the argument lists that the tool runners build from their records, comparing each whole
 * list, in order, with the expected vector. Each row labels itself through SCOPED_TRACE, so a
 * failure names its row. Records use designated initializers, so any field left out keeps its
 * default. The tables pin down which switches appear and in what order, which fields are dropped
 * when another one is unset, and where empty texts still go out as arguments of their own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/tools/exporter_run.h"
#include "commands/tools/kilnery_run.h"
#include "commands/tools/packer_run.h"
#include "commands/tools/trimlet_run.h"

namespace korrin::runners {
namespace {

using Args = std::vector<std::string>;

// One table row: a label for the trace, the record handed to the builder, and the exact list it
// must return.
template <class Record>
struct Case {
  const char* name;
  Record record;
  Args want;
};

TEST(ToolArguments, ThemePacker) {
  // "-t" is always sent, even with an empty theme. Once export is set, "-h", "-u" and "-w" follow
  // "-e" with empty values for the unset server fields. Without export those texts are never
  // passed, even when they are set.
  const Case<PackerArgs> cases[] = {
      {"only the theme, even empty", {}, {"-t", ""}},
      {"switches in the tool's order",
       {.theme = "t", .zip = true, .clean = true, .build = true, .update = true},
       {"-t", "t", "-z", "-c", "-b", "-U"}},
      {"packages as one argument",
       {.theme = "t", .packages = "a b"},
       {"-t", "t", "--package", "a b"}},
      {"export passes empty texts in place",
       {.theme = "t", .packages = "p", .export_ = true},
       {"-t", "t", "--package", "p", "-e", "-h", "", "-u", "", "-w", ""}},
      {"no export, no server texts",
       {.theme = "t", .host = "h", .user = "u", .password = "w"},
       {"-t", "t"}},
      {"ifs only with rimwell",
       {.theme = "t", .rimwell = "r", .ifs = "/f"},
       {"-t", "t", "-i", "r", "-f", "/f"}},
      {"ifs without rimwell is dropped", {.theme = "t", .ifs = "/f"}, {"-t", "t"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(packer_arguments(c.record), c.want);
  }
}

TEST(ToolArguments, PackageRun) {
  // The empty password still yields "-w" and an empty argument in every row, so the field is sent
  // rather than skipped.
  const PackageBuilderArgs server{.host = "h", .user = "u", .password = "", .ifs = "i", .bin = "b"};
  // Copies the shared server fields and sets only the two build switches, so the rows differ in
  // nothing else.
  auto with = [&](bool sablon, bool oriel) {
    PackageBuilderArgs record = server;
    record.build_sablon = sablon;
    record.build_oriel = oriel;
    return record;
  };
  // With both switches set, only "--build-sablon" is expected: the sablon build takes precedence
  // and oriel is not passed.
  const Case<PackageBuilderArgs> cases[] = {
      {"neither", with(false, false), {"-h", "h", "-u", "u", "-w", ""}},
      {"sablon", with(true, false), {"-h", "h", "-u", "u", "-w", "", "--build-sablon"}},
      {"oriel", with(false, true), {"-h", "h", "-u", "u", "-w", "", "--build-oriel"}},
      {"both: sablon only", with(true, true), {"-h", "h", "-u", "u", "-w", "", "--build-sablon"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(package_arguments(c.record), c.want);
  }
}

TEST(ToolArguments, BuildRun) {
  SablBuilderArgs record{.host = "h",
                         .user = "u",
                         .password = "w",
                         .ifs = "",
                         .build = "B",
                         .deploy = "D",
                         .bin = "L",
                         .build_sablon = true,
                         .target = "*CURRENT"};
  // The order is host, user, password, ifs, then "-t" for build, "-b" for bin and "-d" for deploy,
  // which is not the record's field order. "-i" is sent even though ifs is empty.
  const Args base = {"-h", "h", "-u", "u", "-w", "w", "-i",       "",
                     "-t", "B", "-b", "L", "-d", "D", "--target", "*CURRENT"};
  EXPECT_EQ(build_arguments(record), base);
  // Turning on release only appends "-r" after "--target"; the rest of the list is unchanged.
  record.release = true;
  Args released = base;
  released.push_back("-r");
  EXPECT_EQ(build_arguments(record), released);
}

TEST(ToolArguments, ExportMode) {
  const ExportArgs base{
      .host = "h", .user = "u", .password = "w", .destination = "/d", .export_ = true};
  // Takes any callable that edits a copy of the base record, so each row states only what it
  // changes.
  auto with = [&](auto change) {
    ExportArgs record = base;
    change(record);
    return record;
  };
  // Every list starts with "-l" and the folder given as export_arguments' second argument, then
  // the server fields, the destination, and "-s" whether or not anything else is set.
  const Args head = {"-l", "/repo", "-h", "h", "-u", "u", "-w", "w", "-d", "/d", "-s"};
  auto plus = [&](Args tail) {
    Args all = head;
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  // The flags row sets dist, create and ftp together yet expects "-f", "-c", "--dist", which is
  // the builder's own order. The branch row shows "-b dev" coming after "-f".
  const Case<ExportArgs> cases[] = {
      {"always -s, no branch", base, head},
      {"flags in order", with([](ExportArgs& r) { r.dist = r.create = r.ftp = true; }),
       plus({"-f", "-c", "--dist"})},
      {"branch last", with([](ExportArgs& r) {
         r.branch = "dev";
         r.ftp = true;
       }),
       plus({"-f", "-b", "dev"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(export_arguments(c.record, "/repo"), c.want);
  }
}

TEST(ToolArguments, Minifier) {
  // A mode switch appears only for exactly "p" or "i", so uppercase "P" gets none. "--boot" always
  // precedes "--list", either one is passed in any mode, and an empty boot or list is left out.
  const Case<TrimletArgs> cases[] = {
      {"p with a boot list",
       {.system = "p", .list = "", .boot = "a.js b.js"},
       {"-p", "--boot", "a.js b.js"}},
      {"i with a list", {.system = "i", .list = "x.js", .boot = ""}, {"-i", "--list", "x.js"}},
      {"boot before list, passed in any mode",
       {.system = "i", .list = "l", .boot = "b"},
       {"-i", "--boot", "b", "--list", "l"}},
      {"p alone", {.system = "p"}, {"-p"}},
      {"no mode switch for anything else", {.system = "P", .list = "l"}, {"--list", "l"}},
      {"nothing at all", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(trimlet_arguments(c.record), c.want);
  }
}

}  // namespace
}  // namespace korrin::runners
