#pragma once

#include <string>

#include "result.h"

namespace korrin::creator {

// Where the SDK archive is downloaded from. Nothing is built in: the values come from the
// environment variables KORRIN_SDK_FTP_HOST ("host" or "host:port"), KORRIN_SDK_FTP_USER and
// KORRIN_SDK_FTP_PASSWORD, read each time the creator needs them.
struct SdkFtpSettings {
  std::string sdk_ftp_host;
  std::string sdk_ftp_user;
  std::string sdk_ftp_password;
};

// The settings, or an error naming the first one that is missing. The password never appears in
// the error.
common::Result<SdkFtpSettings> read_sdk_ftp_settings();

}  // namespace korrin::creator
