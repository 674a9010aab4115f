#include <windows.h>

#include <string>

#include "process/environment.h"
#include "text/windows_text_win32.h"

namespace common {

// Reads a variable through GetEnvironmentVariableW, growing the buffer until the value fits, and
// returns it as WTF-8 text.
std::optional<std::string> environment_variable(const std::string& name) {
  if (name.empty() || name.find_first_of(std::string("=\0", 2)) != std::string::npos) return {};
  const std::wstring wide_name = win32::wide(name);
  std::wstring value(64, L'\0');
  for (;;) {
    ::SetLastError(ERROR_SUCCESS);
    const DWORD length = ::GetEnvironmentVariableW(wide_name.c_str(), value.data(),
                                                   static_cast<DWORD>(value.size()));
    if (length == 0) {
      if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return {};
      // Zero with the error cleared means the variable is set but empty.
      return std::string();
    }
    // A result below the buffer size is the length copied; otherwise it is the size needed,
    // terminator included: a 100-character value gives 101 to the 64-wide buffer, then 100 on the
    // second call.
    if (length < value.size()) {
      value.resize(length);
      break;
    }
    value.resize(length);
  }
  // Unpaired surrogates stay recognisable, so that such a value counts as not valid Unicode.
  return utf16::to_wtf8(
      std::u16string_view(reinterpret_cast<const char16_t*>(value.data()), value.size()));
}

}  // namespace common
