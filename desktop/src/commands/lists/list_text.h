#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "result.h"

// The minifier list files' form: a JSON array of strings, two-space indented, one entry a line.
// Inside the program a list is one text whose entries are separated by line feeds.
namespace korrin::api {

// Trims Unicode white space from both ends of every entry and drops the entries left empty.
void trim_non_empty_in_place(std::vector<std::string>& entries);

// The list text of a list file's text: its entries trimmed, blanks dropped, joined by "\n". Fails
// with "Could not parse {file_name} as a JSON string array: …" for anything but one JSON array of
// strings surrounded by JSON white space (a byte-order mark is not).
common::Result<std::string> json_list_to_lines(std::string_view file_text,
                                               std::string_view file_name);

// The list file's full text for a list text: "[]\n" without entries, otherwise "[", one
// `  "entry",` line per entry (no comma after the last), "]", each line ending in "\n".
std::string lines_to_json_list(std::string_view list_text);

}  // namespace korrin::api
