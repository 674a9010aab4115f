#include "css/minify.h"

#include <fmt/format.h>

#include "css/parser.h"
#include "css/rule_tree.h"
#include "css/stream_printer.h"

namespace css {

common::Result<std::string> minify(std::string_view sheet, int level) {
  if (level < 0 || level > 3) {
    return common::Error{fmt::format("unknown CSS minification level {} (0 to 3)", level)};
  }
  std::string out;
  // Output is rarely longer than the input; growing a buffer this size means copying it all.
  out.reserve(sheet.size() + sheet.size() / 64 + 64);
  stream_printer printer(out, level >= 1);
  if (level <= 1) {
    // Printed while parsed: nothing but the output grows with the sheet.
    if (auto parsed = parse_sheet(sheet, level >= 1, printer); !parsed) {
      return common::Error{parsed.error()};
    }
  } else {
    rule_tree tree;
    if (auto parsed = parse_sheet(sheet, true, tree); !parsed) return common::Error{parsed.error()};
    tree.merge(level);
    tree.replay(printer);
  }
  printer.finish();
  return out;
}

}  // namespace css
