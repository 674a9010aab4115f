#pragma once

#include <windows.h>

#include "result.h"

namespace common::win32 {

// Puts a child, started suspended, into the job that holds every child of this program and ends
// them all when the program ends, however it ends (the job kills what it holds once its last
// handle closes, and only this process holds one). The job is made on the first call. A child
// already in a job of its own must be given here first: jobs nest only from the outside in.
Status join_program_job(HANDLE child);

}  // namespace common::win32
