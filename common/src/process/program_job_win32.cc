#include "process/program_job_win32.h"

#include <mutex>

#include "text/os_error.h"

namespace common::win32 {
namespace {

struct ProgramJob {
  HANDLE handle = nullptr;
  DWORD error = 0;
};

// Never closed: the system closes it as the process ends, and that ends the children. Not
// inheritable, so no child can keep the job, and them, alive.
const ProgramJob& program_job() {
  static const ProgramJob job = [] {
    ProgramJob made;
    made.handle = ::CreateJobObjectW(nullptr, nullptr);
    if (made.handle == nullptr) {
      made.error = ::GetLastError();
      return made;
    }
    // No breakaway is allowed: a child's own children stay in the job too.
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!::SetInformationJobObject(made.handle, JobObjectExtendedLimitInformation, &limits,
                                   sizeof limits)) {
      made.error = ::GetLastError();
      ::CloseHandle(made.handle);
      made.handle = nullptr;
    }
    return made;
  }();
  return job;
}

}  // namespace

Status join_program_job(HANDLE child) {
  const ProgramJob& job = program_job();
  if (job.handle == nullptr) return Error{os_error_text(static_cast<int>(job.error))};
  if (!::AssignProcessToJobObject(job.handle, child)) return Error{last_os_error_text()};
  return Ok{};
}

}  // namespace common::win32
