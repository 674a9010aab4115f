#include <windows.h>

#include "console/stop_signal.h"
#include "text/windows_text_win32.h"

namespace common {

StopSignal::StopSignal() {
  // Manual reset: once set, it stays set for every wait.
  HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (event != nullptr) handle_ = win32::handle_to_int(event);
}

StopSignal::~StopSignal() {
  if (win32::is_handle(handle_)) ::CloseHandle(win32::int_to_handle(handle_));
}

void StopSignal::give() {
  given_.store(true, std::memory_order_release);
  if (win32::is_handle(handle_)) ::SetEvent(win32::int_to_handle(handle_));
}

}  // namespace common
