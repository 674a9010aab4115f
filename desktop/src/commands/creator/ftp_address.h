#pragma once

#include <string>
#include <string_view>

#include "result.h"

namespace korrin::creator {

// The download server as the host setting names it: a host name, an IPv4 address or a bracketed
// IPv6 address, optionally followed by ":port" (port 21 otherwise).
struct FtpAddress {
  std::string host;
  int port = 21;
};

// Fails with "Invalid address: {}" for anything else, so the setting cannot smuggle a path, a
// query or credentials into the server's address.
common::Result<FtpAddress> parse_ftp_address(std::string_view setting);

// "ftp://host:port/" followed by `path`, which must already be escaped for a URL.
std::string ftp_url(const FtpAddress& address, std::string_view path);

}  // namespace korrin::creator
