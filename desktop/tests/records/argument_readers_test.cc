/*
 * Checks the argument readers that turn a JSON payload into typed records, down to the exact error
 * text. Each reader accepts an object keyed by field name or an array in field order. It refuses
 * wrong kinds, wrong lengths and missing fields with messages that name the expected type.
 * server_args_from_invoke also looks up the named key in the invoke payload and prefixes any error
 * with the command and key. The tables compare whole strings, so any change of wording shows up as
 * a failure.
 */
#include "records/argument_readers.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace korrin {
namespace {

using Json = nlohmann::ordered_json;

// A case whose want_error is kOk expects success; the loops tell it apart by its first byte being
// the terminator.
constexpr const char* kOk = "";

struct Case {
  const char* payload;
  const char* want_error;  // kOk: the reading succeeds
};

// Reads the ServerArgs under key "args" of a run_server payload and returns only the error text,
// or an empty string on success, so the table can compare results as strings.
std::string read_server(const char* payload_text) {
  auto args = server_args_from_invoke("run_server", "args", Json::parse(payload_text));
  return args ? std::string() : args.error();
}

TEST(ServerArgsReader, RefusesWithExactTexts) {
  // Every refusal from server_args_from_invoke carries this prefix naming the key and the command,
  // even when the key itself is absent.
  const std::string prefix = "invalid args `args` for command `run_server`: ";
  // Keys match exactly: "Args" does not stand for "args", and "Port" is skipped beside "port", so
  // the https value 1 is the first fault found. Arrays must hold exactly six elements: too few
  // reports the expected count, too many is reported at the seventh.
  const Case cases[] = {
      {R"({})", "command run_server missing required key args"},
      {R"({"Args":{}})", "command run_server missing required key args"},
      {R"({"args":null})", "invalid type: null, expected struct ServerArgs"},
      {R"({"args":true})", "invalid type: boolean `true`, expected struct ServerArgs"},
      {R"({"args":-5})", "invalid type: integer `-5`, expected struct ServerArgs"},
      {R"({"args":2.5})", "invalid type: floating point `2.5`, expected struct ServerArgs"},
      {R"({"args":"x"})", R"(invalid type: string "x", expected struct ServerArgs)"},
      {R"({"args":{}})", "missing field `path`"},
      {R"({"args":{"path":"p","server":"s","config":"c","https":true,"cache":true}})",
       "missing field `port`"},
      {R"({"args":{"path":"p","server":"s","config":"c","Port":1,"port":1,"https":1,"cache":true}})",
       "invalid type: integer `1`, expected a boolean"},
      // A wrong kind is reported before a missing field; of several, the first in the object.
      {R"({"args":{"cache":0,"path":5}})", "invalid type: integer `0`, expected a boolean"},
      {R"({"args":{"path":"p","server":"s","config":"c","port":1,"https":false,"cache":"true"}})",
       R"(invalid type: string "true", expected a boolean)"},
      {R"({"args":["p","s"]})", "invalid length 2, expected struct ServerArgs with 6 elements"},
      {R"({"args":[]})", "invalid length 0, expected struct ServerArgs with 6 elements"},
      {R"({"args":["p",1,"c"]})", "invalid type: integer `1`, expected a string"},
      {R"({"args":["p","s","c",1,true,true,null]})",
       "invalid length 7, expected fewer elements in array"},
      {R"({"args":{"path":{},"server":[]}})", "invalid type: map, expected a string"},
      {R"({"args":{"path":[]}})", "invalid type: sequence, expected a string"},
  };
  // SCOPED_TRACE adds the payload to any failure message, so a failing row can be found in the
  // table.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payload);
    EXPECT_EQ(read_server(c.payload), prefix + c.want_error);
  }
}

// Ports are 32-bit signed integers. A JSON integer outside that range is an invalid value, while
// numbers written with a fraction or exponent are floating point and refused by kind even when
// whole, as 80.0 and 8e1 show.
TEST(ServerArgsReader, PortRangeAndNumberKinds) {
  const std::string prefix = "invalid args `args` for command `run_server`: ";
  struct PortCase {
    const char* port;
    const char* want_error;
    std::int32_t want_port;
  };
  const PortCase cases[] = {
      {"0", kOk, 0},
      {"-0", kOk, 0},
      {"2147483647", kOk, 2147483647},
      {"-2147483648", kOk, -2147483647 - 1},
      {"2147483648", "invalid value: integer `2147483648`, expected i32", 0},
      {"-2147483649", "invalid value: integer `-2147483649`, expected i32", 0},
      {"3000000000", "invalid value: integer `3000000000`, expected i32", 0},
      {"18446744073709551615", "invalid value: integer `18446744073709551615`, expected i32", 0},
      {"-9223372036854775808", "invalid value: integer `-9223372036854775808`, expected i32", 0},
      // Beyond 64 bits the reader keeps a floating-point number.
      {"18446744073709551616", "invalid type: floating point `1.8446744073709552e19`, expected i32",
       0},
      {"-9223372036854775809", "invalid type: floating point `-9.223372036854776e18`, expected i32",
       0},
      {"80.5", "invalid type: floating point `80.5`, expected i32", 0},
      {"80.0", "invalid type: floating point `80.0`, expected i32", 0},
      {"8e1", "invalid type: floating point `80.0`, expected i32", 0},
      {"1e21", "invalid type: floating point `1e21`, expected i32", 0},
      {R"("80")", R"(invalid type: string "80", expected i32)", 0},
      {"true", "invalid type: boolean `true`, expected i32", 0},
      {"null", "invalid type: null, expected i32", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    // The port is spliced in as raw JSON text after every other field, so only its value can make
    // the reading fail.
    const std::string payload =
        std::string(
            R"({"args":{"path":"p","server":"s","config":"c","https":true,"cache":false,"port":)") +
        c.port + "}}";
    auto args = server_args_from_invoke("run_server", "args", Json::parse(payload));
    // want_port is checked only on success; on failure the whole prefixed text must match.
    if (*c.want_error == '\0') {
      ASSERT_TRUE(args.ok()) << args.error();
      EXPECT_EQ(args->port, c.want_port);
    } else {
      ASSERT_FALSE(args.ok());
      EXPECT_EQ(args.error(), prefix + c.want_error);
    }
  }
}

// Keys outside the record, at the payload's top level or inside args, are skipped whatever they
// hold. Strings are kept byte for byte, spaces and dollar sign included, and a negative port is
// accepted.
TEST(ServerArgsReader, ReadsBothFormsAndIgnoresUnknownKeys) {
  auto from_object = server_args_from_invoke(
      "run_server", "args",
      Json::parse(R"({"other":1,"args":{"cache":true,"x":{"deep":[1]},"https":true,"port":-1,
                     "config":"dev","server":"","path":" $ORPATH "}})"));
  ASSERT_TRUE(from_object.ok()) << from_object.error();
  EXPECT_EQ(from_object->path, " $ORPATH ");
  EXPECT_EQ(from_object->server, "");
  EXPECT_EQ(from_object->config, "dev");
  EXPECT_EQ(from_object->port, -1);
  EXPECT_TRUE(from_object->https);
  EXPECT_TRUE(from_object->cache);

  // The array form takes the fields in the order path, server, config, port, https, cache, so 8080
  // at index 3 becomes the port.
  auto from_array = server_args_from_value(Json::parse(R"(["a","b","c",8080,false,true])"));
  ASSERT_TRUE(from_array.ok()) << from_array.error();
  EXPECT_EQ(from_array->path, "a");
  EXPECT_EQ(from_array->port, 8080);
  EXPECT_FALSE(from_array->https);
  EXPECT_TRUE(from_array->cache);
}

TEST(ServerArgsReader, RepeatedKeyKeepsLastValueAtFirstPlace) {
  // The second "port" replaces the wrong-kind first one, so the reading succeeds with 9.
  auto last_wins = server_args_from_value(Json::parse(
      R"({"path":"p","server":"s","config":"c","port":"x","https":true,"cache":true,"port":9})"));
  ASSERT_TRUE(last_wins.ok()) << last_wins.error();
  EXPECT_EQ(last_wins->port, 9);

  // The repeated key stands where it first appeared, so its wrong value is found before https's.
  auto first_place = server_args_from_value(Json::parse(R"({"port":1,"https":"no","port":"x"})"));
  ASSERT_FALSE(first_place.ok());
  EXPECT_EQ(first_place.error(), R"(invalid type: string "x", expected i32)");
}

// Wraps any reader returning a result into a plain function from JSON to error text, empty on
// success. This lets readers of different record types share one table of function pointers.
template <auto read>
std::string error_of(const Json& value) {
  auto result = read(value);
  return result ? std::string() : result.error();
}

// Each record reports its first field as missing for an empty object, its name and field count for
// an empty array, and its name for null.
TEST(ArgumentReaders, EveryRecordNamesItselfAndItsFirstField) {
  struct RecordCase {
    const char* name;
    std::string (*read)(const Json&);
    const char* first_field;
    int fields;
  };
  // first_field is the field the object reader names when every field is absent; fields is the
  // array length that reader demands.
  const RecordCase cases[] = {
      {"ThemeArgs", error_of<theme_args_from_value>, "path", 5},
      {"ExportArgs", error_of<export_args_from_value>, "host", 12},
      {"PackerArgs", error_of<packer_args_from_value>, "theme", 12},
      {"ServerArgs", error_of<server_args_from_value>, "path", 6},
      {"TrimletArgs", error_of<trimlet_args_from_value>, "system", 3},
      {"SablBuilderArgs", error_of<sabl_builder_args_from_value>, "host", 11},
      {"PackageBuilderArgs", error_of<package_builder_args_from_value>, "host", 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.read(Json::object()), fmt::format("missing field `{}`", c.first_field));
    EXPECT_EQ(
        c.read(Json::array()),
        fmt::format("invalid length 0, expected struct {} with {} elements", c.name, c.fields));
    EXPECT_EQ(c.read(Json(nullptr)), fmt::format("invalid type: null, expected struct {}", c.name));
  }
}

TEST(ArgumentReaders, ToolRecordsFromTheViews) {
  // The Exporter view sends its whole state, the Trimlet view its lists beside the three fields.
  auto exported = export_args_from_value(Json::parse(
      R"({"host":"h","user":"u","password":"pw","destination":"/d","branch":"","export":true,
          "create":false,"dist":true,"pack":false,"repo":"r","path":"$ORPATH","ftp":true,
          "repoes":[{"name":"r"}],"first":true})"));
  ASSERT_TRUE(exported.ok()) << exported.error();
  // The member is named export_ because export is a C++ keyword; an empty branch string is
  // accepted.
  EXPECT_TRUE(exported->export_);
  EXPECT_EQ(exported->branch, "");
  EXPECT_TRUE(exported->ftp);

  auto trimlet = trimlet_args_from_value(Json::parse(
      R"({"system":"p","list":"a.js b.js","boot":"","i_list":"x","p_list":"y","p_boot":"z"})"));
  ASSERT_TRUE(trimlet.ok()) << trimlet.error();
  EXPECT_EQ(trimlet->list, "a.js b.js");

  // In array form, target is the eleventh element, matching the index 10 that
  // sabl_builder_args_field_from_key gives below.
  auto builder = sabl_builder_args_from_value(
      Json::parse(R"(["h","u","p","/ifs","all","D","B",true,false,true,"*CURRENT"])"));
  ASSERT_TRUE(builder.ok()) << builder.error();
  EXPECT_EQ(builder->target, "*CURRENT");
  EXPECT_TRUE(builder->release);
  // Swapping target with the last boolean is reported at the first misplaced element, where a
  // boolean was due.
  EXPECT_EQ(sabl_builder_args_from_value(
                Json::parse(R"(["h","u","p","/ifs","all","D","B",true,false,"*CURRENT",true])"))
                .error(),
            R"(invalid type: string "*CURRENT", expected a boolean)");

  // Twelve elements in field order; only the export_ and update flags are checked.
  auto packer = packer_args_from_value(
      Json::parse(R"(["t","a b","h","u","p","/r","/i",true,false,true,false,true])"));
  ASSERT_TRUE(packer.ok()) << packer.error();
  EXPECT_TRUE(packer->export_);
  EXPECT_TRUE(packer->update);
}

// theme_args_from_object reads only the object form, and its errors carry no command prefix.
// extends must be an array of strings: empty strings count as entries, the first non-string
// element is reported, and a string or object in its place is a type error naming a sequence.
TEST(ArgumentReaders, ListOfTexts) {
  const char* base = R"({"path":"p","name":"n","project":"pr","create":false,"extends":)";
  struct ListCase {
    const char* extends;
    const char* want_error;
    std::size_t want_size;
  };
  const ListCase cases[] = {
      {"[]", kOk, 0},
      {R"(["a","",  "b"])", kOk, 3},
      {R"(["a",1,null])", "invalid type: integer `1`, expected a string", 0},
      {R"("a")", R"(invalid type: string "a", expected a sequence)", 0},
      {R"({})", "invalid type: map, expected a sequence", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extends);
    auto args = theme_args_from_object(Json::parse(std::string(base) + c.extends + "}"));
    if (*c.want_error == '\0') {
      ASSERT_TRUE(args.ok()) << args.error();
      EXPECT_EQ(args->extends.size(), c.want_size);
    } else {
      ASSERT_FALSE(args.ok());
      EXPECT_EQ(args.error(), c.want_error);
    }
  }
}

TEST(ArgumentReaders, FieldFromKeyIsExact) {
  // Field lookup compares the whole key, case and spaces included. It yields the index in array
  // order, or nullopt for a key the record lacks.
  EXPECT_EQ(server_args_field_from_key("port"), 3u);
  EXPECT_EQ(server_args_field_from_key("Port"), std::nullopt);
  EXPECT_EQ(server_args_field_from_key("port "), std::nullopt);
  EXPECT_EQ(sabl_builder_args_field_from_key("target"), 10u);
  EXPECT_EQ(export_args_field_from_key("export"), 5u);
  EXPECT_EQ(package_builder_args_field_from_key("release"), std::nullopt);
}

}  // namespace
}  // namespace korrin
