#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "files/files.h"
#include "files/held_folder.h"
#include "files/sub_folders.h"
#include "text/windows_text_win32.h"

namespace common {
namespace {

constexpr std::size_t kSuffixLength = 6;  // as create_private_dir makes them

HANDLE as_handle(long long value) {
  return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(value));
}

// The hold is an open handle to the folder that lets no one delete or rename it; a process that
// can open the folder for deletion without sharing that right therefore knows its holder has ended.
HANDLE open_folder(const std::string& path, DWORD access, DWORD share) {
  return ::CreateFileW(win32::wide(path).c_str(), access, share, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// The names in the open folder, listed through its handle: a listing by path would have to share
// the deletion right that the handle holds.
std::vector<std::wstring> names_in(HANDLE folder) {
  std::vector<std::wstring> names;
  alignas(8) char buffer[16384];
  auto kind = FileFullDirectoryRestartInfo;
  while (::GetFileInformationByHandleEx(folder, kind, buffer, sizeof buffer)) {
    kind = FileFullDirectoryInfo;
    for (auto* entry = reinterpret_cast<const FILE_FULL_DIR_INFO*>(buffer);;
         entry = reinterpret_cast<const FILE_FULL_DIR_INFO*>(reinterpret_cast<const char*>(entry) +
                                                             entry->NextEntryOffset)) {
      std::wstring name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
      if (name != L"." && name != L"..") names.push_back(std::move(name));
      if (entry->NextEntryOffset == 0) break;
    }
  }
  return names;
}

}  // namespace

Result<HeldFolder> HeldFolder::create(const std::string& parent, const std::string& prefix) {
  // A folder taken meanwhile for an ended one by a process that starts at the same moment cannot
  // be opened here; it is left to that process, and another one made.
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto made = create_private_dir(parent, prefix);
    if (!made) return made.failure();
    HANDLE held = open_folder(*made, FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE);
    if (held != INVALID_HANDLE_VALUE) {
      return HeldFolder(std::move(*made),
                        static_cast<long long>(reinterpret_cast<std::intptr_t>(held)));
    }
  }
  return Error{"Could not hold a new folder in " + parent};
}

void HeldFolder::let_go() {
  if (handle_ != -1) ::CloseHandle(as_handle(handle_));
  handle_ = -1;
}

void remove_ended_folders(const std::string& parent, const std::string& prefix) {
  for (const auto& name : list_sub_folders(parent)) {
    if (name.size() != prefix.size() + kSuffixLength || !name.starts_with(prefix)) continue;
    const std::string path = join_path(parent, name);
    HANDLE taken = open_folder(path, DELETE | FILE_LIST_DIRECTORY | SYNCHRONIZE,
                               FILE_SHARE_READ | FILE_SHARE_DELETE);
    if (taken == INVALID_HANDLE_VALUE) continue;
    // Kept open while it goes, so that no one takes it for a folder of their own meanwhile: its
    // content is removed, then the folder through the handle itself, which goes when it closes.
    for (const auto& child : names_in(taken)) {
      std::error_code ignored;
      std::filesystem::remove_all(std::filesystem::path(win32::wide(path)) / child, ignored);
    }
    FILE_DISPOSITION_INFO disposition{.DeleteFile = TRUE};
    ::SetFileInformationByHandle(taken, FileDispositionInfo, &disposition, sizeof disposition);
    ::CloseHandle(taken);
  }
}

}  // namespace common
