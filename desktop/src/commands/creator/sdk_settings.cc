/*
 * Reads the SDK's FTP settings from the environment. A table pairs each setting's name and
 * variable with the member it fills, so the loop stays the same whatever settings are added.
 */
#include "commands/creator/sdk_settings.h"

#include <fmt/format.h>

#include <cstdlib>

namespace korrin::creator {
namespace {

struct Setting {
  const char* name;
  const char* variable;
  // The member of SdkFtpSettings that this variable's value is copied into.
  std::string SdkFtpSettings::*field;
};

constexpr Setting kSettings[] = {
    {"sdk_ftp_host", "KORRIN_SDK_FTP_HOST", &SdkFtpSettings::sdk_ftp_host},
    {"sdk_ftp_user", "KORRIN_SDK_FTP_USER", &SdkFtpSettings::sdk_ftp_user},
    {"sdk_ftp_password", "KORRIN_SDK_FTP_PASSWORD", &SdkFtpSettings::sdk_ftp_password},
};

}  // namespace

common::Result<SdkFtpSettings> read_sdk_ftp_settings() {
  SdkFtpSettings settings;
  for (const auto& setting : kSettings) {
    const char* value = std::getenv(setting.variable);
    // An empty variable counts as missing. The error names the setting and its variable, never a
    // value, so the password cannot leak.
    if (value == nullptr || *value == '\0') {
      return common::Error{fmt::format("the setting {} is missing: set the environment variable {}",
                                       setting.name, setting.variable)};
    }
    settings.*setting.field = value;
  }
  return settings;
}

}  // namespace korrin::creator
