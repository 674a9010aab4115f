/*
 * Forwards every character or block straight to the target buffer. It calls the failure callback
 * whenever the target takes less than it was given, or fails to flush.
 */
#include "main/watched_output.h"

namespace cli {

watched_output::int_type watched_output::overflow(int_type c) {
  // An eof argument carries no character to write, so success is reported without touching the
  // target.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  if (traits_type::eq_int_type(target_->sputc(traits_type::to_char_type(c)), traits_type::eof())) {
    on_failure_();
    return traits_type::eof();
  }
  return c;
}

std::streamsize watched_output::xsputn(const char* text, std::streamsize size) {
  const std::streamsize taken = target_->sputn(text, size);
  if (taken != size) on_failure_();
  return taken;
}

int watched_output::sync() {
  if (target_->pubsync() != 0) {
    on_failure_();
    return -1;
  }
  return 0;
}

}  // namespace cli
