#pragma once

#include <curl/curl.h>

#include <optional>
#include <string>
#include <string_view>

#include "commands/creator/download_limits.h"

namespace korrin::creator {

// One reply line of the FTP server: its code and the text after it.
struct FtpReply {
  int code = 0;
  std::string text;
};

// Parses a control-connection line such as "530 Login incorrect.\r\n" or "230-Welcome"; nothing
// when the line does not begin with a three-digit code.
std::optional<FtpReply> parse_ftp_reply(std::string_view line);

// What libcurl says of a failed step, in the system's words when a system error caused it
// ("Connection reset by peer (os error 104)"), else libcurl's own text without the error number it
// appends, which is often left over from an earlier call. `detail` is libcurl's error text,
// `os_errno` what CURLINFO_OS_ERRNO gives.
std::string transfer_failure_detail(CURLcode code, const std::string& detail, long os_errno);

// Why a download ran out of time (CURLE_OPERATION_TIMEDOUT), from libcurl's text for it: a
// transfer slower than the limits allow, or a server that did not answer in time.
std::string timeout_reason(const std::string& detail, const DownloadLimits& limits);

// The description of a failed FTP step: "Connection error: {}" for the network, "Invalid response:
// [{}] {}" with the server's own last reply when it refused, "Response contains an invalid syntax"
// for a reply that cannot be understood, "Invalid address: {}" for a server address libcurl
// rejects. `detail` is libcurl's error text.
std::string ftp_failure_description(CURLcode code, const std::string& detail,
                                    const std::optional<FtpReply>& last_reply);

}  // namespace korrin::creator
