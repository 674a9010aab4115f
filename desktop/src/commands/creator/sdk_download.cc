/*
 * Downloads the SDK archive over FTP with libcurl and reports each step on the window. FtpSession
 * wraps one easy handle whose control connection stays open across performs. download_sdk_archive
 * drives it in a fixed order: TYPE I (which also connects and logs in), SIZE for the exact length,
 * the retrieval into an SdkArchiveReception, then QUIT. Each perform clears the error buffer and
 * the last parsed reply, which the reply callback fills again, so each failure is described from
 * its own step. The result tells the caller whether the archive is whole and whether QUIT
 * succeeded.
 */
#include "commands/creator/sdk_download.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <array>
#include <charconv>
#include <mutex>
#include <optional>

#include "commands/creator/creator_events.h"
#include "commands/creator/ftp_address.h"
#include "commands/creator/ftp_failure.h"
#include "commands/creator/receive_sdk_archive.h"
#include "files/files.h"

namespace korrin::creator {
namespace {

// The receive buffer size asked of libcurl; it caps the bytes of each write callback.
constexpr long kReadSize = 8192;

void init_curl_once() {
  static std::once_flag once;
  // curl_global_init must run once before any handle is made; call_once keeps windows that
  // download at the same time from repeating it.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One control connection, kept open by libcurl across the steps of the download.
class FtpSession {
 public:
  FtpSession(const SdkFtpSettings& settings, const SdkDownloadOptions& options)
      : curl_(curl_easy_init()), limits_(options.limits) {
    // The buffer starts empty, so detail never reads text from before a perform.
    error_.fill('\0');
    // NOSIGNAL keeps libcurl's timeouts from relying on signals, which do not work reliably off
    // the main thread.
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, error_.data());
    curl_easy_setopt(curl_, CURLOPT_USERNAME, settings.sdk_ftp_user.c_str());
    curl_easy_setopt(curl_, CURLOPT_PASSWORD, settings.sdk_ftp_password.c_str());
    // Passive mode (PASV), with the data connection going to the control connection's host
    // whatever address the server's reply names.
    curl_easy_setopt(curl_, CURLOPT_FTP_USE_EPSV, 0L);
    curl_easy_setopt(curl_, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    // NOCWD sends the file's full path in one command instead of changing folder step by step.
    curl_easy_setopt(curl_, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    // Read until the server closes the data connection, as the receiving routine expects.
    curl_easy_setopt(curl_, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    curl_easy_setopt(curl_, CURLOPT_BUFFERSIZE, kReadSize);
    // A server that accepts and then says nothing, or trickles, must not hold the run forever.
    const auto answer_time = static_cast<long>(options.limits.answer_time.count());
    // One limit covers the connect and each wait for a control reply.
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, answer_time);
    curl_easy_setopt(curl_, CURLOPT_SERVER_RESPONSE_TIMEOUT, answer_time);
    // A transfer that stays under slow_bytes_per_second for slow_time aborts with
    // CURLE_OPERATION_TIMEDOUT and "Operation too slow", which timeout_reason recognises.
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, options.limits.slow_bytes_per_second);
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME,
                     static_cast<long>(options.limits.slow_time.count()));
    // Every control-connection line goes to on_reply_line, which keeps the last reply for error
    // texts and for the SIZE result.
    curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, &FtpSession::on_reply_line);
    curl_easy_setopt(curl_, CURLOPT_HEADERDATA, this);
  }
  FtpSession(const FtpSession&) = delete;
  FtpSession& operator=(const FtpSession&) = delete;
  ~FtpSession() {
    if (curl_ != nullptr) curl_easy_cleanup(curl_);
  }

  bool valid() const { return curl_ != nullptr; }

  // Sends one command on the control connection (connecting and logging in first when needed).
  CURLcode command(const std::string& server_url, const std::string& line) {
    // The list holds the single command and must live until perform has run.
    curl_slist* commands = curl_slist_append(nullptr, line.c_str());
    curl_easy_setopt(curl_, CURLOPT_URL, server_url.c_str());
    // NOBODY makes the perform send the quoted command without transferring a file.
    curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl_, CURLOPT_QUOTE, commands);
    CURLcode code = perform();
    // The option is cleared before the list is freed, so later performs neither repeat the command
    // nor read freed memory.
    curl_easy_setopt(curl_, CURLOPT_QUOTE, nullptr);
    curl_slist_free_all(commands);
    return code;
  }

  // Retrieves the file at `file_url`, handing each read of the data connection to the reception.
  CURLcode retrieve(const std::string& file_url, SdkArchiveReception& reception) {
    curl_easy_setopt(curl_, CURLOPT_URL, file_url.c_str());
    // Turning NOBODY off makes this perform retrieve the file's body.
    curl_easy_setopt(curl_, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &receive_sdk_archive);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &reception);
    return perform();
  }

  const std::optional<FtpReply>& last_reply() const { return last_reply_; }
  // Whether the server had opened the data transfer (1xx) and not yet given its final reply.
  bool transfer_open() const { return transfer_open_; }
  std::string describe(CURLcode code) const {
    return ftp_failure_description(code, detail(code), last_reply_);
  }
  std::string detail(CURLcode code) const {
    long os_errno = 0;
    // Timeouts are explained from the limits rather than from libcurl's text or errno.
    if (code == CURLE_OPERATION_TIMEDOUT) return timeout_reason(error_.data(), limits_);
    curl_easy_getinfo(curl_, CURLINFO_OS_ERRNO, &os_errno);
    return transfer_failure_detail(code, error_.data(), os_errno);
  }

 private:
  CURLcode perform() {
    // Per-step state is reset, so a failure is described from this perform only.
    error_[0] = '\0';
    last_reply_.reset();
    transfer_open_ = false;
    return curl_easy_perform(curl_);
  }

  static std::size_t on_reply_line(char* data, std::size_t size, std::size_t count, void* self) {
    auto& session = *static_cast<FtpSession*>(self);
    if (auto reply = parse_ftp_reply(std::string_view(data, size * count))) {
      // A 1xx reply marks the transfer as open; any later reply of 200 or more marks it as closed.
      session.transfer_open_ = reply->code < 200;
      session.last_reply_ = std::move(reply);
    }
    // Every byte is accepted, because returning less would make libcurl abort.
    return size * count;
  }

  CURL* curl_;
  DownloadLimits limits_;
  std::array<char, CURL_ERROR_SIZE> error_;
  std::optional<FtpReply> last_reply_;
  bool transfer_open_ = false;
};

std::optional<std::uint64_t> parse_size(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::uint64_t size = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return size;
}

DownloadEnd fail(shell::Window& window, const std::string& description) {
  send_error(window, fmt::format("Error: {}\n", description));
  return DownloadEnd::failed;
}

}  // namespace

DownloadEnd download_sdk_archive(shell::Window& window, const SdkFtpSettings& settings,
                                 const std::string& archive_path,
                                 const SdkDownloadOptions& options) {
  send_status(window, "Downloading ext-6.6.0\n");
  auto address = parse_ftp_address(settings.sdk_ftp_host);
  if (!address) return fail(window, address.error());
  // The server URL has no path, so the commands run on the login folder.
  std::string server_url = ftp_url(*address, "");

  init_curl_once();
  FtpSession session(settings, options);
  if (!session.valid()) return fail(window, "Connection error: the FTP client could not start");

  // Connecting and logging in happen with the first command.
  if (CURLcode code = session.command(server_url, "TYPE I"); code != CURLE_OK) {
    return fail(window, session.describe(code));
  }
  // 0% is shown once the login has succeeded, before the size is known.
  send_status(window, "Downloading: 0%\n");

  if (CURLcode code = session.command(server_url, fmt::format("SIZE {}", kRemoteSdkArchive));
      code != CURLE_OK) {
    return fail(window, session.describe(code));
  }
  const auto& size_reply = session.last_reply();
  // A SIZE that succeeded but left no readable reply line cannot give the length.
  if (!size_reply) return fail(window, "Response contains an invalid syntax");
  // Only a 213 reply carries the size.
  if (size_reply->code != 213) {
    return fail(window,
                fmt::format("Invalid response: [{}] {}", size_reply->code, size_reply->text));
  }
  std::optional<std::uint64_t> total = parse_size(size_reply->text);
  if (!total) return fail(window, "Response contains an invalid syntax");

  SdkArchiveReception reception(window, *total, options.progress_pause);
  // Truncating makes the download overwrite anything left at this path.
  reception.start(common::output_file::open(archive_path, common::open_mode::truncate));
  // start has already reported its own failure, so nothing more is sent.
  if (reception.download_failed()) return DownloadEnd::failed;

  // "%2F" keeps the leading slash: the path is absolute on the server, not below the login folder.
  CURLcode code =
      session.retrieve(ftp_url(*address, fmt::format("%2F{}", kRemoteSdkArchive + 1)), reception);
  // A write failure that the reception has already reported ends the run before libcurl's code is
  // looked at.
  if (reception.download_failed()) return DownloadEnd::failed;
  if (code != CURLE_OK) {
    // Read errors after the server opened the transfer are reported through the reception, as one
    // error about the file. Other errors keep the session's description.
    bool read_failure =
        session.transfer_open() && (code == CURLE_RECV_ERROR || code == CURLE_OPERATION_TIMEDOUT ||
                                    code == CURLE_PARTIAL_FILE);
    if (read_failure) {
      reception.read_failed(session.detail(code));
      return DownloadEnd::failed;
    }
    return fail(window, session.describe(code));
  }
  // finish catches a short transfer even when libcurl reports success, because the data connection
  // is read until it closes whatever the length.
  reception.finish();
  if (reception.download_failed()) return DownloadEnd::failed;
  send_status(window, "Donwloading complete\n");
  // A failed QUIT still leaves a complete archive, so it gets its own end value.
  if (CURLcode code = session.command(server_url, "QUIT"); code != CURLE_OK) {
    send_error(window, fmt::format("Error: {}\n", session.describe(code)));
    return DownloadEnd::quit_failed;
  }
  return DownloadEnd::complete;
}

}  // namespace korrin::creator
