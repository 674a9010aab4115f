#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korrin::embed {

// Returns the text of every inline <script> (one without a src attribute) or <style> element of
// an HTML page, exactly as it stands between the tags, in document order. Comments are skipped.
std::vector<std::string_view> inline_blocks(std::string_view html, std::string_view tag);

// Returns the content security policy source that admits this exact inline text:
// 'sha256-<base64 of the SHA-256 of its bytes>'.
std::string sha256_source(std::string_view text);

}  // namespace korrin::embed
