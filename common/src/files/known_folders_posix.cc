/*
 * Finds the user's folders on POSIX from environment variables, accepting only absolute values.
 * The password database is the home folder's fallback, and subfolders of home are the fallbacks
 * for the other folders.
 */
#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "process/environment.h"
#include "files/known_folders.h"

namespace common {
namespace {

// Only absolute values count: a relative one would depend on the current folder.
std::optional<std::string> absolute_variable(const char* name) {
  auto value = environment_variable(name);
  if (!value || value->empty() || (*value)[0] != '/') return {};
  return value;
}

std::optional<std::string> password_database_home() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf answers -1 when the system sets no limit, so 16384 bytes are used then.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/') {
    return {};
  }
  return std::string(found->pw_dir);
}

std::optional<std::string> under_profile(const char* variable, const char* fallback) {
  if (auto value = absolute_variable(variable)) return value;
  auto home = profile_dir();
  if (!home) return {};
  // Adds a separator only when home lacks one: home /home/u gives /home/u/.config.
  return *home + (home->back() == '/' ? "" : "/") + fallback;
}

}  // namespace

std::optional<std::string> profile_dir() {
  if (auto home = absolute_variable("HOME")) return home;
  return password_database_home();
}

std::optional<std::string> roaming_app_data_dir() {
  return under_profile("XDG_CONFIG_HOME", ".config");
}

std::optional<std::string> local_app_data_dir() {
  return under_profile("XDG_DATA_HOME", ".local/share");
}

std::string temp_dir() {
  auto value = environment_variable("TMPDIR");
  // TMPDIR is taken as it stands, relative or not; only an unset or empty value falls back to
  // /tmp.
  return value && !value->empty() ? *value : "/tmp";
}

}  // namespace common
