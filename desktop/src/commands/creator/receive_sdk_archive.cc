/*
 * Receives the SDK archive from the FTP data connection into a file and reports progress on the
 * window. An SdkArchiveReception is built with the size the server announced and gets its file
 * through start. It is then fed each read by receive through the receive_sdk_archive callback, and
 * ended by finish or read_failed. Each failure goes through fail, which sets the flag, closes the
 * file and reports once.
 */
#include "commands/creator/receive_sdk_archive.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <thread>

#include "commands/creator/creator_events.h"

namespace korrin::creator {

std::int32_t download_percentage(std::uint64_t received, std::uint64_t total) {
  // 4096 of 8192 bytes gives 50.0. A zero total gives infinity once bytes arrive, which is
  // saturated below, and 0/0 gives NaN.
  double percentage = static_cast<double>(received) / static_cast<double>(total) * 100.0;
  if (std::isnan(percentage)) return 0;
  if (percentage >= 2147483648.0) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(percentage);
}

SdkArchiveReception::SdkArchiveReception(shell::Window& window, std::uint64_t total,
                                         std::chrono::milliseconds progress_pause)
    : window_(window), total_(total), progress_pause_(progress_pause) {}

void SdkArchiveReception::start(common::Result<common::output_file> file) {
  // On failure file_ stays empty, and the failed flag stops every later call from writing.
  if (!file) return fail(file.error());
  file_.emplace(std::move(*file));
}

bool SdkArchiveReception::receive(const char* data, std::size_t size) {
  if (download_failed_) return false;
  if (size == 0) return true;
  received_ += size;
  // The percentage counts this piece before it is written.
  std::int32_t percentage = download_percentage(received_, total_);
  if (auto written = file_->write(std::string_view(data, size)); !written) {
    fail(written.error());
    return false;
  }
  // The status is sent as an update, so each progress line replaces the one before it.
  send_status(window_, fmt::format("Downloading: {}%\n", percentage), true);
  // The pause runs on libcurl's calling thread, which slows the transfer itself.
  std::this_thread::sleep_for(progress_pause_);
  return true;
}

void SdkArchiveReception::read_failed(const std::string& description) {
  if (!download_failed_) fail(description);
}

void SdkArchiveReception::finish() {
  if (download_failed_) return;
  // The archive is closed before the size check, so a complete transfer leaves a finished file.
  file_.reset();
  // SIZE in image type is exact: fewer bytes mean the data connection was cut short.
  if (received_ < total_) {
    fail(fmt::format("the data connection closed after {} of {} bytes", received_, total_));
  }
}

void SdkArchiveReception::fail(const std::string& description) {
  download_failed_ = true;
  file_.reset();
  send_error(window_, fmt::format("Write Error: {}\n", description), true);
}

std::size_t receive_sdk_archive(char* data, std::size_t size, std::size_t count, void* reception) {
  // size × count is the byte count libcurl hands over. Returning 0 after a failure makes libcurl
  // abort the transfer.
  std::size_t bytes = size * count;
  return static_cast<SdkArchiveReception*>(reception)->receive(data, bytes) ? bytes : 0;
}

}  // namespace korrin::creator
