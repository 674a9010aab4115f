// Feeds arbitrary payload text to the argument readers and the text parameter reader: none may
// crash, and every refusal must be a text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "records/argument_readers.h"
#include "records/value_description.h"
#include "main/text_param.h"

namespace {

// Works with any result type that has ok() and error(). An empty refusal text aborts, which the
// fuzzer reports as a crash.
template <class Result>
void check(const Result& result) {
  if (!result.ok() && result.error().empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Json = nlohmann::ordered_json;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Parsing is done without exceptions, and input that is not JSON is skipped, so only valid JSON
  // reaches the readers. ordered_json keeps keys in the order written.
  const Json payload = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (payload.is_discarded()) return 0;

  // Every reader gets the same payload under fixed names. Only the refusal text is checked;
  // success values are dropped.
  check(korrin::theme_args_from_invoke("create_theme", "args", payload));
  check(korrin::export_args_from_invoke("exporter", "args", payload));
  check(korrin::packer_args_from_invoke("packer", "args", payload));
  check(korrin::server_args_from_invoke("run_server", "args", payload));
  check(korrin::trimlet_args_from_invoke("trimlet", "args", payload));
  check(korrin::sabl_builder_args_from_invoke("builder", "args", payload));
  check(korrin::package_builder_args_from_invoke("package", "args", payload));
  check(korrin::server_args_from_value(payload));
  check(korrin::read_text_param("get_repoes", "path", payload));
  // Every JSON value must have a non-empty description.
  if (korrin::describe_value(payload).empty()) std::abort();
  return 0;
}
