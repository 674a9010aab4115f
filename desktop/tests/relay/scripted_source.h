#pragma once

#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "process/output/byte_source.h"

namespace korrin::testing {

// One read of a stream: its bytes, or a failure.
struct Read {
  std::string bytes;
  std::optional<std::string> failure = std::nullopt;
  // Whether the failure dropped bytes of the stream.
  bool dropped = false;
};

// Hands out the given reads one by one, then the end of the stream.
class ScriptedSource : public common::ByteSource {
 public:
  explicit ScriptedSource(std::vector<Read> reads) : reads_(reads.begin(), reads.end()) {}

  common::Result<std::size_t> read(char* buffer, std::size_t size) override {
    if (reads_.empty()) return std::size_t{0};
    Read next = std::move(reads_.front());
    reads_.pop_front();
    if (next.failure) {
      dropped_ = next.dropped;
      return common::Error{*next.failure};
    }
    if (next.bytes.size() > size) {
      reads_.push_front({next.bytes.substr(size)});
      next.bytes.resize(size);
    }
    std::memcpy(buffer, next.bytes.data(), next.bytes.size());
    return next.bytes.size();
  }

  bool dropped_bytes() const override { return dropped_; }

 private:
  std::deque<Read> reads_;
  bool dropped_ = false;
};

}  // namespace korrin::testing
