/*
 * Looks the user's folders up through the shell's known-folder IDs and turns each wide path into
 * UTF-8.
 */
#include <shlobj.h>
#include <windows.h>

#include "files/known_folders.h"
#include "text/windows_text_win32.h"

namespace common {
namespace {

std::optional<std::string> known_folder(REFKNOWNFOLDERID id) {
  wchar_t* path = nullptr;
  const HRESULT result = ::SHGetKnownFolderPath(id, 0, nullptr, &path);
  std::optional<std::string> folder;
  if (SUCCEEDED(result) && path != nullptr) {
    const std::wstring_view wide_path(path);
    // A conversion that gives nothing, or an empty text, leaves the answer empty.
    folder = utf16::to_utf8_strict(
        std::u16string_view(reinterpret_cast<const char16_t*>(wide_path.data()), wide_path.size()));
    if (folder && folder->empty()) folder.reset();
  }
  ::CoTaskMemFree(path);
  return folder;
}

}  // namespace

std::optional<std::string> profile_dir() {
  return known_folder(FOLDERID_Profile);
}

std::optional<std::string> roaming_app_data_dir() {
  return known_folder(FOLDERID_RoamingAppData);
}

std::optional<std::string> local_app_data_dir() {
  return known_folder(FOLDERID_LocalAppData);
}

std::string temp_dir() {
  wchar_t buffer[MAX_PATH + 2];
  const DWORD length = ::GetTempPathW(MAX_PATH + 2, buffer);
  // A length over MAX_PATH + 1 means the buffer was too small, so a fixed folder is answered
  // instead.
  if (length == 0 || length > MAX_PATH + 1) return "C:\\Windows\\Temp\\";
  return win32::narrow(std::wstring_view(buffer, length));
}

}  // namespace common
