/*
 * Assembles the content security policy text sent with embedded files: every source is limited to
 * the program's own origin, and inline code runs only when its hash is listed.
 */
#include "shell/content_policy.h"

namespace korrin::shell {

namespace {

// An empty span leaves only "script-src 'self'; ", so no inline block is admitted.
std::string sources(std::string_view directive, std::span<const std::string_view> hashes) {
  std::string out = std::string(directive) + " 'self'";
  for (auto hash : hashes) (out += ' ') += hash;
  return out + "; ";
}

}  // namespace

std::string content_security_policy(const inline_hashes& hashes) {
  return "default-src 'self'; " + sources("script-src", hashes.scripts) +
         sources("style-src", hashes.styles) +
         "img-src 'self' data:; font-src 'self' data:; connect-src 'self'; object-src 'none'; "
         "frame-src 'none'; base-uri 'self'; form-action 'none'";
}

}  // namespace korrin::shell
