/*
 * Lists the sub-folders of a folder on Windows by searching for every name in it. Each entry is
 * judged by counts_as_folder from the attributes and reparse tag the search itself returns, so no
 * entry is opened. FindExInfoBasic leaves out the short names.
 */
#include <windows.h>

#include "files/sub_folders.h"
#include "text/windows_text_win32.h"

namespace common {

std::vector<std::string> list_sub_folders(const std::string& folder) {
  std::vector<std::string> names;
  std::wstring pattern = win32::wide(folder);
  // The pattern is the folder, a separator and *: "C:\work" becomes "C:\work\*", while "C:\work\"
  // only gains the *.
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW entry{};
  HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry,
                                     FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring_view name(entry.cFileName);
    if (name == L"." || name == L"..") continue;
    // For a reparse point the listing reports its tag in dwReserved0.
    if (!counts_as_folder(entry.dwFileAttributes, entry.dwReserved0)) continue;
    names.push_back(win32::narrow(name));
  } while (::FindNextFileW(search, &entry));
  ::FindClose(search);
  return names;
}

}  // namespace common
