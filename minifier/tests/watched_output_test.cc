/*
 * Tests the watched output buffer, which passes writes through to a target buffer and calls a
 * callback when the target refuses a write or flush, and the watched stream, which puts a watched
 * buffer on a stream while in scope. A hand-built target with limited room and a switchable flush
 * failure drives each case.
 */
#include "main/watched_output.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

namespace {

// Takes `room` characters, then no more; flushing fails when told to.
class limited_output : public std::streambuf {
 public:
  limited_output(std::size_t room, bool flush_fails) : room_(room), flush_fails_(flush_fails) {}
  std::string taken;

 protected:
  int_type overflow(int_type c) override {
    // Returning eof tells the caller the character was refused.
    if (taken.size() == room_) return traits_type::eof();
    taken += traits_type::to_char_type(c);
    return c;
  }
  // -1 is how std::streambuf reports a failed sync, which is what a flush of the outer stream
  // reaches.
  int sync() override { return flush_fails_ ? -1 : 0; }

 private:
  std::size_t room_;
  bool flush_fails_;
};

TEST(WatchedOutput, AWriteOrFlushTheTargetRefusesCallsTheWatch) {
  struct Case {
    const char* name;
    std::size_t room;
    bool flush_fails;
    bool failed;
  };
  const Case cases[] = {
      {"all taken", 100, false, false},
      {"one character short", 10, false, true},
      {"nothing taken", 0, false, true},
      {"taken but not flushed", 100, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    limited_output target(c.room, c.flush_fails);
    int failures = 0;
    cli::watched_output watch(&target, [&] { ++failures; });
    std::ostream out(&watch);
    out << "Job: start" << '\n' << std::flush;
    EXPECT_EQ(failures > 0, c.failed);
    // substr(0, room) gives the whole string when room is 100, and the first room characters
    // otherwise.
    EXPECT_EQ(target.taken, std::string("Job: start\n").substr(0, c.room));
  }
}

TEST(WatchedOutput, TheStreamGetsItsOwnBufferBackAfterTheWatch) {
  std::stringbuf own;
  std::ostream stream(&own);
  {
    cli::watched_stream watched(stream, [] {});
    EXPECT_NE(stream.rdbuf(), &own);
    stream << "through the watch";
  }
  // Leaving the scope restores the stream's original buffer, and the text written in the scope has
  // reached it.
  EXPECT_EQ(stream.rdbuf(), &own);
  EXPECT_EQ(own.str(), "through the watch");
}

}  // namespace
