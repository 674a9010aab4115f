/*
 * Serves the interface files compiled into the program: lookups scan the table in order, a page
 * path tries a fixed list of fallbacks, and a found entry is expanded from Brotli into a string.
 */
#include "shell/embedded_table.h"

#include <brotli/decode.h>

#include <array>

namespace korrin::shell {

const embedded_file* embedded_table::find_exact(std::string_view key) const {
  for (const auto& file : files_) {
    if (file.key == key) return &file;
  }
  return nullptr;
}

const embedded_file* embedded_table::find(std::string_view path) const {
  std::string base =
      path.empty() || path.front() != '/' ? "/" + std::string(path) : std::string(path);
  // "/" and "dir/" name a folder: its index page is the only sensible file.
  std::string folder_index = base.back() == '/' ? base + "index.html" : base + "/index.html";
  // Example: "settings" tries "/settings", "/settings.html", "/settings/index.html" and then
  // "/index.html", so any unknown page path ends at the root page.
  const std::array<std::string, 4> candidates = {base, base + ".html", folder_index, "/index.html"};
  for (const auto& candidate : candidates) {
    // An empty path or "/" makes "/" the first candidate, which is skipped; "/index.html" comes
    // next as its folder index.
    if (candidate == "/") continue;
    if (const auto* file = find_exact(candidate)) return file;
  }
  return nullptr;
}

common::Result<std::string> decompress(const embedded_file& file) {
  auto* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (!state) return common::Error{"Could not start the Brotli decoder"};
  std::string out;
  const auto* next_in = reinterpret_cast<const uint8_t*>(file.compressed.data());
  size_t available_in = file.compressed.size();
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  std::array<uint8_t, 64 * 1024> buffer;
  // Each round writes at most 64 KiB, and the loop goes on while the decoder reports a full
  // buffer. The whole input is given at once, so a report that more input is needed ends the loop
  // and counts as a failure.
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    uint8_t* next_out = buffer.data();
    size_t available_out = buffer.size();
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out,
                                           &next_out, nullptr);
    out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - available_out);
  }
  BrotliDecoderDestroyInstance(state);
  if (result != BROTLI_DECODER_RESULT_SUCCESS) {
    return common::Error{"Could not decompress " + std::string(file.key)};
  }
  return out;
}

}  // namespace korrin::shell
