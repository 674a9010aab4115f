/*
 * Finds the inline script and style blocks of an HTML page and turns each into a content security
 * policy hash source. inline_blocks walks from one '<' to the next and skips comments. It matches
 * the opening tag name case-insensitively, finds the tag's '>' while honouring quotes, then finds
 * the first closing tag of the same name. sha256_source hashes a block with GLib and
 * base64-encodes the digest. The returned views point into html and are valid only while it lives.
 */
#include "inline_blocks.h"

#include <glib.h>

#include <algorithm>
#include <cctype>

namespace korrin::embed {

namespace {

char lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Precondition: at is at most text.size(), so the subtraction cannot wrap.
bool starts_with_nocase(std::string_view text, size_t at, std::string_view prefix) {
  if (text.size() - at < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (lower(text[at + i]) != lower(prefix[i])) return false;
  }
  return true;
}

// Returns npos once the needle no longer fits between the current position and the end.
size_t find_nocase(std::string_view text, size_t from, std::string_view needle) {
  for (size_t at = from; at + needle.size() <= text.size(); ++at) {
    if (starts_with_nocase(text, at, needle)) return at;
  }
  return std::string_view::npos;
}

// A name ends at the end of the text, at '>' or '/', or at whitespace. This keeps "<scripts" or
// "</styled" from being taken for the tag.
bool name_ends(std::string_view text, size_t at) {
  if (at >= text.size()) return true;
  const char c = text[at];
  return c == '>' || c == '/' || std::isspace(static_cast<unsigned char>(c));
}

// The end of an opening tag that starts at `at` ('<'): the position of its '>', quotes honoured.
size_t tag_end(std::string_view html, size_t at) {
  // quote holds the open quote character, or 0. A '>' inside a quoted value such as "a>b" does not
  // end the tag.
  char quote = 0;
  for (size_t i = at; i < html.size(); ++i) {
    const char c = html[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i;
    }
  }
  return std::string_view::npos;
}

// Whether the attributes of an opening tag hold one named `name`.
bool has_attribute(std::string_view attributes, std::string_view name) {
  char quote = 0;
  for (size_t i = 0; i < attributes.size(); ++i) {
    const char c = attributes[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
      continue;
    }
    // A name counts only right after whitespace, so "data-src" or text inside a value does not
    // match.
    const bool at_name_start = i > 0 && std::isspace(static_cast<unsigned char>(attributes[i - 1]));
    if (at_name_start && starts_with_nocase(attributes, i, name)) {
      const size_t after = i + name.size();
      // The name must end there, so "srcset" is not taken for "src".
      if (after == attributes.size() || attributes[after] == '=' || attributes[after] == '/' ||
          std::isspace(static_cast<unsigned char>(attributes[after]))) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace

std::vector<std::string_view> inline_blocks(std::string_view html, std::string_view tag) {
  const std::string open = "<" + std::string(tag);
  const std::string close = "</" + std::string(tag);
  std::vector<std::string_view> blocks;
  size_t at = 0;
  while (at < html.size()) {
    const size_t next = html.find('<', at);
    if (next == std::string_view::npos) break;
    // A whole comment is skipped, so tags inside it are not collected. An unclosed comment ends
    // the scan.
    if (html.compare(next, 4, "<!--") == 0) {
      const size_t end = html.find("-->", next + 4);
      if (end == std::string_view::npos) break;
      at = end + 3;
      continue;
    }
    // Not the wanted tag: move one byte past this '<'.
    if (!starts_with_nocase(html, next, open) || !name_ends(html, next + open.size())) {
      at = next + 1;
      continue;
    }
    const size_t end = tag_end(html, next);
    if (end == std::string_view::npos) break;
    const size_t content = end + 1;
    // The first "</tag" whose name ends closes the block, even inside script text. A longer name
    // such as "</scriptx" is passed over one byte at a time.
    size_t closing = content;
    while ((closing = find_nocase(html, closing, close)) != std::string_view::npos &&
           !name_ends(html, closing + close.size())) {
      ++closing;
    }
    // With no closing tag the scan stops and the open block is dropped.
    if (closing == std::string_view::npos) break;
    // The attributes are the text between the tag name and '>'; for <script type="module"> they
    // are ` type="module"`.
    const auto attributes = html.substr(next + open.size(), end - next - open.size());
    // Only scripts are checked for src; every style block is kept. A skipped script still moves
    // the scan past its end.
    if (tag != "script" || !has_attribute(attributes, "src")) {
      blocks.push_back(html.substr(content, closing - content));
    }
    // Scanning resumes after "</tag"; the rest of the closing tag holds no '<' and is passed over.
    at = closing + close.size();
  }
  return blocks;
}

std::string sha256_source(std::string_view text) {
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(text.data()),
                    static_cast<gssize>(text.size()));
  // A SHA-256 digest is 32 bytes. length goes in as the buffer size and comes back as the size
  // written.
  guint8 digest[32];
  gsize length = sizeof(digest);
  g_checksum_get_digest(checksum, digest, &length);
  g_checksum_free(checksum);
  // 32 bytes encode to 44 base64 characters, so the result is 'sha256-' and 44 characters in
  // single quotes.
  gchar* encoded = g_base64_encode(digest, length);
  std::string source = "'sha256-" + std::string(encoded) + "'";
  // The encoded string is GLib-allocated and is freed once copied.
  g_free(encoded);
  return source;
}

}  // namespace korrin::embed
