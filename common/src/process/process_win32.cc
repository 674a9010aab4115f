#include <windows.h>

#include <cwchar>
#include <mutex>
#include <string>

#include "process/child_environment.h"
#include "text/command_line.h"
#include "text/os_error.h"
#include "process/process.h"
#include "process/program_job_win32.h"
#include "text/windows_text_win32.h"

namespace common {
namespace {

using win32::handle_to_int;
using win32::int_to_handle;
using win32::is_handle;

// Handles are inheritable only between their creation and the child's start; the lock keeps a
// child started meanwhile by another thread from inheriting them and holding our pipes open.
std::mutex inheritable_handles;

// Closes the handle unless released.
struct OwnedHandle {
  HANDLE handle = nullptr;
  ~OwnedHandle() {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  }
  HANDLE release() { return std::exchange(handle, nullptr); }
};

Error last_error() {
  return Error{last_os_error_text()};
}

// An inheritable copy of one of our standard handles; nothing when we have none.
HANDLE inheritable_copy(DWORD which) {
  HANDLE own = ::GetStdHandle(which);
  if (own == nullptr || own == INVALID_HANDLE_VALUE) return nullptr;
  HANDLE copy = nullptr;
  if (!::DuplicateHandle(::GetCurrentProcess(), own, ::GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS)) {
    return nullptr;
  }
  return copy;
}

bool is_separator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

bool is_absolute(const std::wstring& path) {
  if (path.size() >= 3 && path[1] == L':' && is_separator(path[2])) return true;
  return path.size() >= 2 && is_separator(path[0]) && is_separator(path[1]);
}

bool is_file(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::wstring folder_of_call(UINT (*call)(wchar_t*, UINT)) {
  wchar_t buffer[MAX_PATH + 1];
  const UINT length = call(buffer, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) return {};
  return std::wstring(buffer, length);
}

UINT system_folder(wchar_t* buffer, UINT size) {
  return ::GetSystemDirectoryW(buffer, size);
}
UINT windows_folder(wchar_t* buffer, UINT size) {
  return ::GetWindowsDirectoryW(buffer, size);
}

// The file name part of a path.
std::wstring_view file_name(std::wstring_view path) {
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

bool names_command_interpreter(const std::string& program) {
  std::wstring name(file_name(win32::wide(program)));
  for (auto& c : name) c = static_cast<wchar_t>(::towlower(c));
  return name == L"cmd.exe" || name == L"cmd";
}

// Whether a wide environment entry is withheld; names compare in any case, as Windows compares
// them.
bool is_withheld(std::wstring_view entry) {
  std::string name;
  for (wchar_t c : entry.substr(0, entry.find(L'=', 1))) {
    name += c >= L'a' && c <= L'z' ? static_cast<char>(c - L'a' + 'A')
            : c < 0x80             ? static_cast<char>(c)
                                   : '?';
  }
  return is_withheld_from_children(name);
}

// Our environment block without what no child is given.
std::wstring child_environment() {
  std::wstring block;
  wchar_t* own = ::GetEnvironmentStringsW();
  if (own != nullptr) {
    for (const wchar_t* entry = own; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
      if (!is_withheld(entry)) block.append(entry).push_back(L'\0');
    }
    ::FreeEnvironmentStringsW(own);
  }
  // An empty block still needs its two terminators.
  if (block.empty()) block.push_back(L'\0');
  block.push_back(L'\0');
  return block;
}

}  // namespace

void PipeReader::close() {
  if (is_handle(fd_)) ::CloseHandle(int_to_handle(fd_));
  fd_ = -1;
}

Result<std::size_t> PipeReader::read(char* buffer, std::size_t size) {
  DWORD n = 0;
  const DWORD wanted = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  if (::ReadFile(int_to_handle(fd_), buffer, wanted, &n, nullptr)) return std::size_t{n};
  // The writer has closed its end.
  if (::GetLastError() == ERROR_BROKEN_PIPE) return std::size_t{0};
  return last_error();
}

void Process::close_handle() {
  if (is_handle(handle_)) ::CloseHandle(int_to_handle(handle_));
  handle_ = -1;
  // Closing the job ends nothing: it has no kill-on-close limit.
  if (is_handle(job_)) ::CloseHandle(int_to_handle(job_));
  job_ = -1;
}

Result<Process> Process::start(const LaunchOptions& options) {
  auto program = find_program(options.program);
  if (!program) return Error{program.error()};

  // `cmd /C` reads its command line again before it starts anything.
  std::wstring command_line =
      win32::wide(names_command_interpreter(*program)
                      ? command_line::build_for_command_interpreter(*program, options.args)
                      : command_line::build(*program, options.args));
  const std::wstring application = win32::wide(*program);
  const std::wstring working_dir = win32::wide(options.working_dir);

  std::lock_guard lock(inheritable_handles);
  OwnedHandle out_read, out_write, err_read, err_write;
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  if (options.stdout_mode == Stdio::pipe) {
    if (!::CreatePipe(&out_read.handle, &out_write.handle, &inheritable, 0)) return last_error();
    ::SetHandleInformation(out_read.handle, HANDLE_FLAG_INHERIT, 0);
  } else {
    out_write.handle = inheritable_copy(STD_OUTPUT_HANDLE);
  }
  if (options.stderr_mode == Stdio::pipe) {
    if (!::CreatePipe(&err_read.handle, &err_write.handle, &inheritable, 0)) return last_error();
    ::SetHandleInformation(err_read.handle, HANDLE_FLAG_INHERIT, 0);
  } else {
    err_write.handle = inheritable_copy(STD_ERROR_HANDLE);
  }
  OwnedHandle in;
  in.handle = inheritable_copy(STD_INPUT_HANDLE);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.handle;
  startup.hStdOutput = out_write.handle;
  startup.hStdError = err_write.handle;

  OwnedHandle job;
  if (options.own_group) {
    job.handle = ::CreateJobObjectW(nullptr, nullptr);
    if (job.handle == nullptr) return last_error();
  }

  std::wstring environment = child_environment();
  // Held until it is in its jobs, so that nothing it starts escapes them.
  const DWORD flags = CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED;
  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(application.c_str(), command_line.data(), nullptr, nullptr, TRUE, flags,
                        environment.data(), working_dir.empty() ? nullptr : working_dir.c_str(),
                        &startup, &info)) {
    return last_error();
  }
  OwnedHandle process, thread;
  process.handle = info.hProcess;
  thread.handle = info.hThread;
  // The program's job first: its own job then nests inside it.
  if (auto joined = win32::join_program_job(process.handle); !joined) {
    ::TerminateProcess(process.handle, 1);
    return joined.failure();
  }
  if (job.handle != nullptr && !::AssignProcessToJobObject(job.handle, process.handle)) {
    Error failure = last_error();
    ::TerminateProcess(process.handle, 1);
    return failure;
  }
  ::ResumeThread(thread.handle);

  Process child;
  child.pid_ = static_cast<int>(info.dwProcessId);
  child.handle_ = handle_to_int(process.release());
  child.own_group_ = options.own_group;
  if (job.handle != nullptr) child.job_ = handle_to_int(job.release());
  if (out_read.handle != nullptr) child.stdout_ = PipeReader(handle_to_int(out_read.release()));
  if (err_read.handle != nullptr) child.stderr_ = PipeReader(handle_to_int(err_read.release()));
  return child;
}

Result<int> Process::wait() {
  if (exit_status_) return *exit_status_;
  HANDLE process = int_to_handle(handle_);
  if (::WaitForSingleObject(process, INFINITE) != WAIT_OBJECT_0) return last_error();
  DWORD code = 0;
  if (!::GetExitCodeProcess(process, &code)) return last_error();
  exit_status_ = static_cast<int>(code);
  return *exit_status_;
}

std::optional<int> Process::try_wait() {
  if (exit_status_) return exit_status_;
  HANDLE process = int_to_handle(handle_);
  DWORD code = 0;
  if (::WaitForSingleObject(process, 0) == WAIT_OBJECT_0 && ::GetExitCodeProcess(process, &code)) {
    exit_status_ = static_cast<int>(code);
  }
  return exit_status_;
}

Status Process::kill_child() {
  // The kept handle names this child alone, even after its id has been given to another process.
  if (try_wait()) return Error{os_error_text(ERROR_INVALID_HANDLE)};
  if (!::TerminateProcess(int_to_handle(handle_), 1)) return last_error();
  return Ok{};
}

bool Process::has_exited() {
  return try_wait().has_value();
}

Status Process::kill_tree() {
  if (job_ < 0) return kill_child();
  // The job holds every process the child started, which no process of it can leave; its handle
  // names this job alone, whether or not the child has exited.
  if (!::TerminateJobObject(int_to_handle(job_), 1)) return last_error();
  return Ok{};
}

const char kExecutableSuffix[] = ".exe";

Result<std::string> executable_dir() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return Error{"Could not find directory"};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const auto slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return Error{"Could not find directory"};
  return win32::narrow(path.substr(0, slash));
}

Result<std::string> find_program(const std::string& name) {
  if (name.find_first_of("\\/:") != std::string::npos) return name;
  if (name.empty()) return Error{os_error_text(ERROR_FILE_NOT_FOUND)};
  std::wstring file = win32::wide(name);
  // As CreateProcess does: a name without an extension names an .exe file.
  if (file.find(L'.') == std::wstring::npos) file += L".exe";

  std::vector<std::wstring> folders;
  if (auto dir = executable_dir()) folders.push_back(win32::wide(*dir));
  folders.push_back(folder_of_call(system_folder));
  folders.push_back(folder_of_call(windows_folder));
  const DWORD path_length = ::GetEnvironmentVariableW(L"PATH", nullptr, 0);
  if (path_length > 0) {
    std::wstring list(path_length, L'\0');
    list.resize(::GetEnvironmentVariableW(L"PATH", list.data(), path_length));
    std::size_t begin = 0;
    while (begin <= list.size()) {
      std::size_t end = list.find(L';', begin);
      if (end == std::wstring::npos) end = list.size();
      std::wstring folder = list.substr(begin, end - begin);
      if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"') {
        folder = folder.substr(1, folder.size() - 2);
      }
      folders.push_back(folder);
      begin = end + 1;
    }
  }
  for (const auto& folder : folders) {
    // A relative folder would be looked up from the current folder, which is never searched.
    if (folder.empty() || !is_absolute(folder)) continue;
    std::wstring candidate = folder;
    if (!is_separator(candidate.back())) candidate += L'\\';
    candidate += file;
    if (is_file(candidate)) return win32::narrow(candidate);
  }
  return Error{os_error_text(ERROR_FILE_NOT_FOUND)};
}

}  // namespace common
