/*
 * Turns libcurl failures and FTP control replies into the texts the creator reports.
 * parse_ftp_reply reads the server's reply lines. transfer_failure_detail and timeout_reason pick
 * the cause from libcurl's error text, the system error number and the download limits.
 * ftp_failure_description then labels that cause by the kind of failure, and prefers the server's
 * own refusal when its last reply was 4xx or 5xx.
 */
#include "commands/creator/ftp_failure.h"

#include <fmt/format.h>

#include <regex>

#include "text/os_error.h"

namespace korrin::creator {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Codes where the server could not be reached or the network failed mid-step; these are reported
// as "Connection error".
bool is_network_failure(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
      return true;
    default:
      return false;
  }
}

bool is_syntax_failure(CURLcode code) {
  return code == CURLE_FTP_WEIRD_PASV_REPLY || code == CURLE_FTP_WEIRD_227_FORMAT ||
         code == CURLE_BAD_CONTENT_ENCODING;
}

// Whether libcurl's text tells of the system error `code`: it quotes the system's text for it.
bool tells_of(const std::string& detail, long code) {
  if (code <= 0) return false;
  std::string text = common::os_error_text(static_cast<int>(code));
  // Only the system's own words are searched for, without the " (os error N)" suffix that
  // os_error_text adds.
  text.erase(text.rfind(" (os error "));
  return detail.find(text) != std::string::npos;
}

std::string seconds_text(std::chrono::seconds time) {
  // The singular is used only for exactly one: "1 second", "30 seconds".
  return fmt::format("{} second{}", time.count(), time.count() == 1 ? "" : "s");
}

}  // namespace

std::string transfer_failure_detail(CURLcode code, const std::string& detail, long os_errno) {
  // A failed connect keeps its error number, whatever the text says.
  if (code == CURLE_COULDNT_CONNECT && os_errno > 0) {
    return common::os_error_text(static_cast<int>(os_errno));
  }
  // When libcurl quotes the system's text, the system's full text with its number is used instead.
  if (tells_of(detail, os_errno)) return common::os_error_text(static_cast<int>(os_errno));
  // Otherwise libcurl's "(errno N)" or "(errno: N)" remarks are stripped, along with any space
  // before them. An empty result falls back to libcurl's generic text for the code.
  static const std::regex kErrorNumber(R"( ?\(errno:? -?[0-9]+\))");
  std::string text = std::regex_replace(detail, kErrorNumber, "");
  return text.empty() ? curl_easy_strerror(code) : text;
}

std::string timeout_reason(const std::string& detail, const DownloadLimits& limits) {
  // libcurl's low-speed check says "Operation too slow"; every other timeout is a wait for the
  // server, to connect or to answer.
  if (detail.starts_with("Operation too slow")) {
    return fmt::format("the transfer made less than {} bytes a second for {}",
                       limits.slow_bytes_per_second, seconds_text(limits.slow_time));
  }
  return fmt::format("the server did not answer within {}", seconds_text(limits.answer_time));
}

std::optional<FtpReply> parse_ftp_reply(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.size() < 3 || !is_digit(line[0]) || !is_digit(line[1]) || !is_digit(line[2])) {
    return std::nullopt;
  }
  // The fourth character must be a space (last line) or a hyphen (a line that continues), so
  // "2300" is not a reply.
  if (line.size() > 3 && line[3] != ' ' && line[3] != '-') return std::nullopt;
  FtpReply reply;
  reply.code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
  // The text starts after the separator; "226" alone gives an empty text.
  reply.text = std::string(line.size() > 4 ? line.substr(4) : std::string_view{});
  return reply;
}

std::string ftp_failure_description(CURLcode code, const std::string& detail,
                                    const std::optional<FtpReply>& last_reply) {
  // An empty libcurl buffer falls back to curl_easy_strerror for the code.
  std::string text = detail.empty() ? curl_easy_strerror(code) : detail;
  if (code == CURLE_URL_MALFORMAT) return fmt::format("Invalid address: {}", text);
  if (is_network_failure(code)) return fmt::format("Connection error: {}", text);
  if (is_syntax_failure(code)) return "Response contains an invalid syntax";
  // Address, network and syntax codes are checked first. After them, a 4xx or 5xx last reply names
  // the server's refusal.
  if (last_reply && last_reply->code >= 400) {
    return fmt::format("Invalid response: [{}] {}", last_reply->code, last_reply->text);
  }
  // A reply libcurl found odd is shown as the server's last reply when there was one, whatever its
  // code.
  if (code == CURLE_WEIRD_SERVER_REPLY || code == CURLE_FTP_WEIRD_PASS_REPLY) {
    if (last_reply) {
      return fmt::format("Invalid response: [{}] {}", last_reply->code, last_reply->text);
    }
    return "Response contains an invalid syntax";
  }
  // Any other failure counts as a connection error.
  return fmt::format("Connection error: {}", text);
}

}  // namespace korrin::creator
