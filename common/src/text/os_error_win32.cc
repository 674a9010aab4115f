/*
 * Turns a Windows error code into the system's message, converted to UTF-8 with its trailing line
 * break and spaces removed, followed by " (os error N)".
 */
#include <windows.h>

#include <string>

#include "text/os_error.h"
#include "text/windows_text_win32.h"

namespace common {

std::string os_error_text(int code) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring message;
  // FormatMessageW returns 0 when it has no text for the code; its buffer is allocated by the
  // system and so must be freed with LocalFree.
  if (length > 0 && buffer != nullptr) message.assign(buffer, length);
  if (buffer != nullptr) ::LocalFree(buffer);
  // The system's texts end with a line break.
  while (!message.empty() &&
         (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
    message.pop_back();
  }
  // Covers codes with no system text and texts made only of line breaks and spaces.
  if (message.empty()) message = L"Unknown error " + std::to_wstring(code);
  return win32::narrow(message) + " (os error " + std::to_string(code) + ")";
}

std::string last_os_error_text() {
  return os_error_text(static_cast<int>(::GetLastError()));
}

}  // namespace common
