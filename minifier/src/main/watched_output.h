#pragma once

#include <functional>
#include <ostream>
#include <streambuf>
#include <utility>

namespace cli {

// Passes what is written on to `target` and calls `on_failure` when the target does not take it
// all, or cannot flush it: for a standard stream, a reader that has gone away. Keeps no buffer of
// its own, so every write reaches the target at once.
class watched_output : public std::streambuf {
 public:
  watched_output(std::streambuf* target, std::function<void()> on_failure)
      : target_(target), on_failure_(std::move(on_failure)) {}

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize size) override;
  int sync() override;

 private:
  std::streambuf* target_;
  std::function<void()> on_failure_;
};

// Puts a watched_output in front of a stream's buffer while it lives, and the buffer back after.
class watched_stream {
 public:
  watched_stream(std::ostream& stream, std::function<void()> on_failure)
      : stream_(stream),
        watch_(stream.rdbuf(), std::move(on_failure)),
        target_(stream.rdbuf(&watch_)) {}
  ~watched_stream() { stream_.rdbuf(target_); }
  watched_stream(const watched_stream&) = delete;
  watched_stream& operator=(const watched_stream&) = delete;

 private:
  std::ostream& stream_;
  watched_output watch_;
  std::streambuf* target_;
};

}  // namespace cli
