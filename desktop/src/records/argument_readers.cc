/*
 * Binds each argument record to a table of its fields and generates the public readers from those
 * tables. Each table pairs the JSON key with the member of every field; the generic record_reader
 * templates walk it to read an object by key or an array by position. The macros below wrap those
 * templates in named, non-template functions, so callers need only the header. The tables sit in
 * an unnamed namespace, so the generated functions are the only way to reach them.
 */
#include "records/argument_readers.h"

#include "records/record_reader.h"

namespace korrin {
namespace {

namespace rr = record_reader;

// Fields in declaration order: the array form's order and the order missing fields are reported in.
const rr::Shape<ThemeArgs, 5> kThemeArgs{"ThemeArgs",
                                         {{{"path", &ThemeArgs::path},
                                           {"name", &ThemeArgs::name},
                                           {"project", &ThemeArgs::project},
                                           {"extends", &ThemeArgs::extends},
                                           {"create", &ThemeArgs::create}}}};

// The count in the template argument must equal the number of entries, as the object and array
// readers both walk all N slots. The key "export" is stored in export_, since export is a C++
// keyword.
const rr::Shape<ExportArgs, 12> kExportArgs{"ExportArgs",
                                            {{{"host", &ExportArgs::host},
                                              {"user", &ExportArgs::user},
                                              {"password", &ExportArgs::password},
                                              {"destination", &ExportArgs::destination},
                                              {"branch", &ExportArgs::branch},
                                              {"export", &ExportArgs::export_},
                                              {"create", &ExportArgs::create},
                                              {"dist", &ExportArgs::dist},
                                              {"pack", &ExportArgs::pack},
                                              {"repo", &ExportArgs::repo},
                                              {"path", &ExportArgs::path},
                                              {"ftp", &ExportArgs::ftp}}}};

// Position in this list is the array form's index: a PackerArgs array's element 0 is read as theme
// and element 11 as update, so reordering entries changes what every array payload means.
const rr::Shape<PackerArgs, 12> kPackerArgs{"PackerArgs",
                                            {{{"theme", &PackerArgs::theme},
                                              {"packages", &PackerArgs::packages},
                                              {"host", &PackerArgs::host},
                                              {"user", &PackerArgs::user},
                                              {"password", &PackerArgs::password},
                                              {"rimwell", &PackerArgs::rimwell},
                                              {"ifs", &PackerArgs::ifs},
                                              {"zip", &PackerArgs::zip},
                                              {"clean", &PackerArgs::clean},
                                              {"export", &PackerArgs::export_},
                                              {"build", &PackerArgs::build},
                                              {"update", &PackerArgs::update}}}};

// Keys match exactly and case-sensitively; a payload key such as "Port" is passed over, and port
// is then reported missing unless "port" is also present.
const rr::Shape<ServerArgs, 6> kServerArgs{"ServerArgs",
                                           {{{"path", &ServerArgs::path},
                                             {"server", &ServerArgs::server},
                                             {"config", &ServerArgs::config},
                                             {"port", &ServerArgs::port},
                                             {"https", &ServerArgs::https},
                                             {"cache", &ServerArgs::cache}}}};

// Three fields, so the array form needs exactly three elements: two gives "invalid length 2,
// expected struct TrimletArgs with 3 elements" and four gives "invalid length 4, expected fewer
// elements in array".
const rr::Shape<TrimletArgs, 3> kTrimletArgs{"TrimletArgs",
                                             {{{"system", &TrimletArgs::system},
                                               {"list", &TrimletArgs::list},
                                               {"boot", &TrimletArgs::boot}}}};

// Which read_into runs for a field is picked by the type of the member pointer held in the
// variant, so the JSON kind a key expects follows from the member's declared type in the record,
// not from this table.
const rr::Shape<SablBuilderArgs, 11> kSablBuilderArgs{
    "SablBuilderArgs",
    {{{"host", &SablBuilderArgs::host},
      {"user", &SablBuilderArgs::user},
      {"password", &SablBuilderArgs::password},
      {"ifs", &SablBuilderArgs::ifs},
      {"build", &SablBuilderArgs::build},
      {"deploy", &SablBuilderArgs::deploy},
      {"bin", &SablBuilderArgs::bin},
      {"build_sablon", &SablBuilderArgs::build_sablon},
      {"build_oriel", &SablBuilderArgs::build_oriel},
      {"release", &SablBuilderArgs::release},
      {"target", &SablBuilderArgs::target}}}};

// The first nine keys and their order match kSablBuilderArgs, so a nine-element array read as
// SablBuilderArgs passes every field and fails only at the length check: "invalid length 9,
// expected struct SablBuilderArgs with 11 elements".
const rr::Shape<PackageBuilderArgs, 9> kPackageBuilderArgs{
    "PackageBuilderArgs",
    {{{"host", &PackageBuilderArgs::host},
      {"user", &PackageBuilderArgs::user},
      {"password", &PackageBuilderArgs::password},
      {"ifs", &PackageBuilderArgs::ifs},
      {"build", &PackageBuilderArgs::build},
      {"deploy", &PackageBuilderArgs::deploy},
      {"bin", &PackageBuilderArgs::bin},
      {"build_sablon", &PackageBuilderArgs::build_sablon},
      {"build_oriel", &PackageBuilderArgs::build_oriel}}}};

}  // namespace

// Defines three readers per record by pasting prefix onto each name; e.g. prefix theme_args gives
// theme_args_from_invoke, theme_args_from_value and theme_args_from_object, each passing its
// arguments and the bound table to the template of the same name.
#define KORRIN_ARGUMENT_READERS(prefix, Record, shape)                                        \
  common::Result<Record> prefix##_from_invoke(std::string_view command, std::string_view key, \
                                              const nlohmann::ordered_json& payload) {        \
    return rr::from_invoke(shape, command, key, payload);                                     \
  }                                                                                           \
  common::Result<Record> prefix##_from_value(const nlohmann::ordered_json& value) {           \
    return rr::from_value(shape, value);                                                      \
  }                                                                                           \
  common::Result<Record> prefix##_from_object(const nlohmann::ordered_json& object) {         \
    return rr::from_object(shape, object);                                                    \
  }

// Instantiated below for six records; TrimletArgs gets no position lookup, matching the header,
// which declares none for it.
#define KORRIN_FIELD_FROM_KEY(prefix, shape)                                 \
  std::optional<std::size_t> prefix##_field_from_key(std::string_view key) { \
    return rr::field_from_key(shape, key);                                   \
  }

// Each prefix must match the names declared in argument_readers.h, or callers find a declaration
// with no definition and fail to link.
KORRIN_ARGUMENT_READERS(theme_args, ThemeArgs, kThemeArgs)
KORRIN_ARGUMENT_READERS(export_args, ExportArgs, kExportArgs)
KORRIN_ARGUMENT_READERS(packer_args, PackerArgs, kPackerArgs)
KORRIN_ARGUMENT_READERS(server_args, ServerArgs, kServerArgs)
KORRIN_ARGUMENT_READERS(trimlet_args, TrimletArgs, kTrimletArgs)
KORRIN_ARGUMENT_READERS(sabl_builder_args, SablBuilderArgs, kSablBuilderArgs)
KORRIN_ARGUMENT_READERS(package_builder_args, PackageBuilderArgs, kPackageBuilderArgs)

KORRIN_FIELD_FROM_KEY(theme_args, kThemeArgs)
KORRIN_FIELD_FROM_KEY(export_args, kExportArgs)
KORRIN_FIELD_FROM_KEY(packer_args, kPackerArgs)
KORRIN_FIELD_FROM_KEY(server_args, kServerArgs)
KORRIN_FIELD_FROM_KEY(sabl_builder_args, kSablBuilderArgs)
KORRIN_FIELD_FROM_KEY(package_builder_args, kPackageBuilderArgs)

}  // namespace korrin
