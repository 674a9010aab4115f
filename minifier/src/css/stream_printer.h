#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "css/sink.h"

namespace css {

// Prints a sheet as it is parsed. With `drop_empty` (level 1 and up) it leaves out rules and
// conditional at-rules that end up empty and the ";" before "}"; otherwise every ";" stays.
class stream_printer final : public sink {
 public:
  stream_printer(std::string& out, bool drop_empty) : out_(out), drop_empty_(drop_empty) {}

  void open_block(std::string_view prelude, block_info info) override;
  void close_block() override;
  void declaration(std::string_view name, std::string_view value, bool important) override;
  void statement(std::string_view text, bool terminated) override;
  void comment(std::string_view text) override;

  // Writes a ";" still owed at the end of the sheet.
  void finish();

 private:
  struct frame {
    std::size_t mark;  // output size before the block, to take it back when it stays empty
    bool semicolon_before;
    bool droppable;
    bool has_content;
  };
  void begin_item();
  void end_item(bool terminated);

  std::string& out_;
  bool drop_empty_;
  bool semicolon_ = false;  // a ";" owed before the next item
  std::vector<frame> frames_;
};

}  // namespace css
