#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "files/files.h"
#include "result.h"
#include "shell/window.h"

namespace korrin::creator {

// received ÷ total × 100 in double precision, truncated toward zero and saturated to 32 bits: an
// empty total gives 2147483647 once anything arrived, and 0 ÷ 0 gives 0. Not capped at 100.
std::int32_t download_percentage(std::uint64_t received, std::uint64_t total);

// What the retrieval's receiving routine keeps from one piece of the data connection to the next:
// the archive file, the byte count and whether the download failed. Every failure is reported as
// one "Write Error: {}\n" (update true) on the window.
class SdkArchiveReception {
 public:
  SdkArchiveReception(shell::Window& window, std::uint64_t total,
                      std::chrono::milliseconds progress_pause);

  // Takes the freshly created archive file, or reports why it could not be created.
  void start(common::Result<common::output_file> file);
  // One read that delivered bytes: counts them, writes them and reports the percentage, then
  // pauses. Returns false once the download has failed.
  bool receive(const char* data, std::size_t size);
  // The data connection failed while reading.
  void read_failed(const std::string& description);
  // The data connection closed: closes the archive, and fails a transfer that ended before the
  // size the server announced.
  void finish();

  bool download_failed() const { return download_failed_; }
  std::uint64_t received() const { return received_; }

 private:
  void fail(const std::string& description);

  shell::Window& window_;
  std::uint64_t total_;
  std::chrono::milliseconds progress_pause_;
  std::uint64_t received_ = 0;
  bool download_failed_ = false;
  std::optional<common::output_file> file_;
};

// The routine the FTP client's retrieve operation calls with each read of the data connection
// (a libcurl write callback; `reception` is an SdkArchiveReception). Returning less than given
// makes the client abort the transfer.
std::size_t receive_sdk_archive(char* data, std::size_t size, std::size_t count, void* reception);

}  // namespace korrin::creator
