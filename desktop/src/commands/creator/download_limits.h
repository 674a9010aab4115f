#pragma once

#include <chrono>

namespace korrin::creator {

// When the SDK download gives up instead of waiting on a server that has gone quiet.
struct DownloadLimits {
  // How long connecting may take, and each reply of the server on the control connection.
  std::chrono::seconds answer_time{30};
  // A transfer that moves fewer bytes a second than this, for `slow_time` on end, ends.
  long slow_bytes_per_second = 1024;
  std::chrono::seconds slow_time{30};
};

}  // namespace korrin::creator
