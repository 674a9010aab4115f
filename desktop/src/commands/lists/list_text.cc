/*
 * Converts between a minifier list file's JSON text and the program's list text, whose entries are
 * separated by line feeds. Reading goes through parse_string_array, which refuses a byte-order
 * mark and too-deep nesting before it parses, then requires every element to be a string;
 * json_list_to_lines adds the file name to any failure. Both directions pass entries through
 * trim_non_empty_in_place, so the entries come out trimmed, with blanks dropped, in their order.
 */
#include "commands/lists/list_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "records/json_depth.h"
#include "records/json_string.h"
#include "records/value_description.h"
#include "text/white_space.h"

namespace korrin::api {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The parser's description without its "[json.exception.…] " tag.
std::string parser_message(const std::exception& error) {
  std::string_view text = error.what();
  // A text of the form "[tag] message" keeps only "message"; a text without "] " after its opening
  // bracket is returned whole.
  if (text.starts_with('[')) {
    const auto end = text.find("] ");
    if (end != std::string_view::npos) text.remove_prefix(end + 2);
  }
  return std::string(text);
}

common::Result<std::vector<std::string>> parse_string_array(std::string_view text) {
  // The mark is refused outright, with the position the failure text names, before the parser sees
  // the text.
  if (text.starts_with(kByteOrderMark)) {
    return common::Error{"a byte-order mark is not JSON at line 1, column 1"};
  }
  // Nesting is measured on the raw text, so a document that is too deep is refused before it is
  // parsed.
  if (json_nests_deeper_than(text)) return common::Error{too_deep_text()};
  Json document;
  try {
    document = Json::parse(text);
  } catch (const Json::exception& error) {
    return common::Error{parser_message(error)};
  }
  if (!document.is_array())
    return common::Error{
        fmt::format("invalid type: {}, expected a sequence", describe_value(document))};
  std::vector<std::string> entries;
  entries.reserve(document.size());
  for (auto& element : document) {
    if (!element.is_string()) {
      return common::Error{
          fmt::format("invalid type: {}, expected a string", describe_value(element))};
    }
    // The string is moved out of the parsed document, which is dropped on return, instead of being
    // copied.
    entries.push_back(std::move(element.get_ref<std::string&>()));
  }
  return entries;
}

}  // namespace

void trim_non_empty_in_place(std::vector<std::string>& entries) {
  for (auto& entry : entries) entry = std::string(common::trim_white_space(entry));
  // Erasing after trimming also drops entries of white space only, e.g. {" a ", "  ", "b"} becomes
  // {"a", "b"}.
  std::erase_if(entries, [](const std::string& entry) { return entry.empty(); });
}

common::Result<std::string> json_list_to_lines(std::string_view file_text,
                                               std::string_view file_name) {
  auto entries = parse_string_array(file_text);
  if (!entries) {
    return common::Error{
        fmt::format("Could not parse {} as a JSON string array: {}", file_name, entries.error())};
  }
  trim_non_empty_in_place(*entries);
  return fmt::format("{}", fmt::join(*entries, "\n"));
}

std::string lines_to_json_list(std::string_view list_text) {
  std::vector<std::string> entries;
  std::size_t start = 0;
  // Splits on "\n" only. A trailing line feed adds no empty entry, because the loop stops once
  // start passes the end: "a\nb\n" gives {"a", "b"}.
  while (start < list_text.size()) {
    auto end = list_text.find('\n', start);
    if (end == std::string_view::npos) end = list_text.size();
    entries.emplace_back(list_text.substr(start, end - start));
    start = end + 1;
  }
  trim_non_empty_in_place(entries);
  // An empty or all-blank text gives the empty array on one line.
  if (entries.empty()) return "[]\n";
  std::string out = "[\n";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    out += "  ";
    append_json_string(out, entries[i]);
    out += i + 1 < entries.size() ? ",\n" : "\n";
  }
  out += "]\n";
  return out;
}

}  // namespace korrin::api
