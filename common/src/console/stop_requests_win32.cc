#include <windows.h>

#include "console/stop_requests.h"
#include "console/stop_requests_state.h"

namespace common {
namespace {

// The system calls this on a thread of its own.
BOOL WINAPI on_console_event(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  // Held until the process ends: the program cannot finish on its own meanwhile, with a status of
  // its own.
  stop_requests::run_kept().release();
  // Not handled: the default handler then ends the program as it would have.
  return FALSE;
}

}  // namespace

stop_watch::stop_watch(std::function<void()> on_stop) {
  stop_requests::keep(std::move(on_stop));
  ::SetConsoleCtrlHandler(on_console_event, TRUE);
}

stop_watch::~stop_watch() {
  ::SetConsoleCtrlHandler(on_console_event, FALSE);
  stop_requests::forget();
}

void stop_for_lost_reader() {
  // Held until the process ends, as for a request from outside.
  stop_requests::run_kept().release();
  ::ExitProcess(1);
}

}  // namespace common
