/*
 * Tests how server configuration documents become lists of ServerPackage. One part uses
 * parse_server_configs on text and sorts the answer with sort_server_packages. The other uses
 * get_server_configs, which expands a root path and reads go.json from the named server folder.
 * The table cases fix which JSON documents are accepted, how names and ports are read, the sort
 * order, the 512-level nesting limit, and the rule that go.json must be a regular file of at most
 * 16 MiB. The operators below let gtest compare packages and print them.
 */
#include "commands/servers/server_configs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "commands/bodies.h"
#include "support/test_env.h"
#include "commands/lists/temp_folder.h"

namespace korrin {

// Compares all three fields. It is declared in namespace korrin, beside ServerPackage, so that
// EXPECT_EQ finds it through argument-dependent lookup.
bool operator==(const ServerPackage& a, const ServerPackage& b) {
  return a.name == b.name && a.port == b.port && a.https == b.https;
}
// gtest uses this operator to show a mismatched package as (name, port, https).
std::ostream& operator<<(std::ostream& out, const ServerPackage& p) {
  return out << "(" << p.name << ", " << p.port << ", " << p.https << ")";
}

namespace {

using Packages = std::vector<ServerPackage>;

std::vector<ServerPackage> read_sorted(std::string_view text) {
  auto packages = api::parse_server_configs(text);
  // The sort goes by name bytes, then port, then https with false first. In "sorting ties", for
  // example, the answer is (a,80,false), (a,80,true), (a,90,false), (b,80,false).
  api::sort_server_packages(packages);
  return packages;
}

TEST(ServerConfigs, DocumentsToAnswers) {
  struct Case {
    const char* name;
    std::string document;
    Packages want;
  };
  // The first group of cases is about the whole document: white space around it is accepted. A
  // byte-order mark, a comment, a trailing comma, text after the document, bytes that are not
  // UTF-8, a document that is not an object, or a "servers" that is missing or not an array each
  // reject the whole document, so the answer is empty.
  const Case cases[] = {
      {"number port",
       R"({"servers":[{"name":"dev","port":8080,"https":true}]})",
       {{"dev", 8080, true}}},
      {"string port",
       R"({"servers":[{"name":"dev","port":"8080","https":false}]})",
       {{"dev", 8080, false}}},
      {"white space around",
       " \r\n\t{\"servers\":[{\"name\":\"a\",\"port\":1}]}\n\t \r\n",
       {{"a", 1, false}}},
      {"byte-order mark", "\xEF\xBB\xBF{\"servers\":[{\"name\":\"a\",\"port\":1}]}", {}},
      {"comment", "{\"servers\":[{\"name\":\"a\",\"port\":1}]} // x", {}},
      {"trailing comma", R"({"servers":[{"name":"a","port":1},]})", {}},
      {"text after", R"({"servers":[]} {})", {}},
      {"not UTF-8", "{\"servers\":[{\"name\":\"\xff\",\"port\":1}]}", {}},
      {"no servers", R"({"other":[{"name":"a","port":1}]})", {}},
      {"servers not array", R"({"servers":{"name":"a","port":1}})", {}},
      {"document an array", R"([{"servers":[]}])", {}},
      {"empty", "", {}},
      {"empty servers", R"({"servers":[]})", {}},
      {"other keys ignored",
       R"({"root":".","servers":[{"port":5,"https":true,"name":"x","dir":"/srv","extra":{"a":1}}]})",
       {{"x", 5, true}}},
      {"repeated key, last wins",
       R"({"servers":[{"name":"x","port":1,"port":2}]})",
       {{"x", 2, false}}},
      {"sorting ties",
       R"({"servers":[{"name":"b","port":80,"https":false},{"name":"a","port":90,"https":false},
                      {"name":"a","port":80,"https":true},{"name":"a","port":80,"https":false}]})",
       {{"a", 80, false}, {"a", 80, true}, {"a", 90, false}, {"b", 80, false}}},
      {"bytes order names, negative port first",
       R"({"servers":[{"name":"alpha","port":1},{"name":"Zeta","port":1},{"name":"alpha","port":-3},
                      {"name":"al","port":9},{"name":"é","port":0}]})",
       {{"Zeta", 1, false},
        {"al", 9, false},
        {"alpha", -3, false},
        {"alpha", 1, false},
        {"é", 0, false}}},
      {"https only the boolean true",
       R"({"servers":[{"name":"a","port":1,"https":"true"},{"name":"b","port":1,"https":1},
                      {"name":"c","port":1}]})",
       {{"a", 1, false}, {"b", 1, false}, {"c", 1, false}}},
      {"odd names",
       R"({"servers":[{"port":1},{"name":5,"port":2},{"name":"a\"b","port":3},{"name":"c\\d","port":4},
                      {"name":"e\nf","port":5},{"name":["g",true],"port":6}]})",
       {{"5", 2, false},
        {"[g,true]", 6, false},
        {"a\\b", 3, false},
        {"c\\\\d", 4, false},
        {"e\\nf", 5, false},
        {"null", 1, false}}},
      {"entries that are not objects", R"({"servers":[1,"x",null]})", {}},
      {"ports left out",
       R"({"servers":[{"name":"a","port":8080.0},{"name":"b","port":1e3},{"name":"c","port":" 80"},
                      {"name":"d","port":"80 "},{"name":"e","port":2147483648},{"name":"f"},
                      {"name":"g","port":null},{"name":"h","port":"+-1"},{"name":"i","port":""},
                      {"name":"j","port":"+"},{"name":"k","port":true},{"name":"l","port":"0x10"},
                      {"name":"ok1","port":"+80"},{"name":"ok2","port":"-0080"},
                      {"name":"ok3","port":-2147483648},{"name":"ok4","port":"2147483647"}]})",
       {{"ok1", 80, false},
        {"ok2", -80, false},
        {"ok3", -2147483647 - 1, false},
        {"ok4", 2147483647, false}}},
  };
  // The entry cases: an entry that is not an object is dropped, and a repeated key keeps its last
  // value. https is true only for the JSON boolean true. The port must be a JSON integer, or a
  // string of decimal digits with one optional sign, within int32. Under that rule "-0080" becomes
  // -80. Values such as 8080.0, 1e3, " 80", "0x10" and 2147483648 drop only their own entry.
  for (const auto& c : cases) {
    // Names the failing case in the gtest output, because one loop runs them all.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_sorted(c.document), c.want);
  }
}

TEST(ServerConfigs, ReadsGoJsonOfTheServerFolder) {
  testing::TempFolder root;
  root.write("servers/alpha/go.json",
             R"({"servers":[{"name":"b","port":2},{"name":"a","port":1}]})");
  // A folder named go.json passes the server listing, but it gives no configuration here.
  std::filesystem::create_directories(root / "servers/folder/go.json");
  testing::set_env("KORRIN_TEST_SERVERS", root / "servers");
  testing::set_env("KORRIN_TEST_UNSET", "");

  const Packages two = {{"a", 1, false}, {"b", 2, false}};
  EXPECT_EQ(api::get_server_configs(" \t$KORRIN_TEST_SERVERS\n", "alpha"), two);
  EXPECT_EQ(api::get_server_configs(root / "servers", "alpha"), two);
  EXPECT_EQ(api::get_server_configs(root / "servers", "missing"), Packages{});
  EXPECT_EQ(api::get_server_configs(root / "servers", "folder"), Packages{});
  // Expanding to an empty variable answers nothing, the same as a missing server.
  EXPECT_EQ(api::get_server_configs("$KORRIN_TEST_UNSET/servers", "alpha"), Packages{});
  // An absolute server folder stands for itself, whatever the root.
  EXPECT_EQ(api::get_server_configs(root / "elsewhere", root / "servers/alpha"), two);
}

// Gives arrays nested `levels` deep. For example, nested(3) is "[[[]]]".
std::string nested(std::size_t levels) {
  return std::string(levels, '[') + std::string(levels, ']');
}

// The document, `servers` and the entry take three levels of the 512.
TEST(ServerConfigs, DocumentsNestingDeeperThan512LevelsAnswerNothing) {
  // The second entry's value adds its own depth to the three levels taken by the document, the
  // servers array and the entry. nested(509) reaches exactly 512 and is kept, with the name
  // written out as the brackets themselves. nested(510) reaches 513 and rejects the whole
  // document, including the valid first entry.
  const auto entry = [](const std::string& key, const std::string& value) {
    return R"({"servers":[{"name":"a","port":1},{"port":2,")" + key + "\":" + value + "}]}";
  };
  struct Case {
    const char* name;
    std::string document;
    Packages want;
  };
  const Case cases[] = {
      {"name at the limit", entry("name", nested(509)), {{nested(509), 2, false}, {"a", 1, false}}},
      {"name one over", entry("name", nested(510)), {}},
      {"port 200,000 deep", entry("port", nested(200000)), {}},
      {"name 200,000 deep objects",
       entry("name",
             [] {
               std::string text;
               // Builds 200,000 nested objects around the value 1, which checks the limit for
               // objects as well as arrays.
               for (int i = 0; i < 200000; ++i) text += "{\"a\":";
               return text + "1" + std::string(200000, '}');
             }()),
       {}},
      {"an ignored key", R"({"servers":[{"name":"a","port":1}],"x":)" + nested(200000) + "}", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_sorted(c.document), c.want);
  }
}

#ifndef _WIN32
// Runs only off Windows, because it needs mkfifo and /dev/zero. go.json must be a regular file,
// and a symbolic link to one counts. A link to /dev/zero, a fifo and an oversized file each answer
// nothing.
TEST(ServerConfigs, GoJsonThatIsNoRegularFileOfAtMost16MiBAnswersNothing) {
  testing::TempFolder root;
  const std::string good = R"({"servers":[{"name":"a","port":1}]})";
  // Creates the server folder and returns the path of its go.json, which the caller then fills in.
  const auto folder = [&](const std::string& name) {
    std::filesystem::create_directories(root / name);
    return root / (name + "/go.json");
  };
  root.write("linked/real.json", good);
  std::filesystem::create_symlink(root / "linked/real.json", folder("link"));
  std::filesystem::create_symlink("/dev/zero", folder("zero"));
  ASSERT_EQ(::mkfifo(folder("fifo").c_str(), 0600), 0);
  // Valid JSON: the servers array padded with white space to one byte over 16 MiB.
  const std::string padded = good.substr(0, good.size() - 1);
  // The length is (size − 1) + (16,777,217 − size) + 1 = 16,777,217 bytes, one byte over 16 MiB,
  // and the text is still valid JSON.
  root.write("big/go.json", padded + std::string((16 << 20) + 1 - good.size(), ' ') + "}");

  EXPECT_EQ(api::get_server_configs(root.path(), "link"), (Packages{{"a", 1, false}}));
  for (const char* server : {"zero", "fifo", "big"}) {
    SCOPED_TRACE(server);
    EXPECT_EQ(api::get_server_configs(root.path(), server), Packages{});
  }
}
#endif

}  // namespace
}  // namespace korrin
