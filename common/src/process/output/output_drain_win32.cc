#include <windows.h>

#include <algorithm>

#include "text/os_error.h"
#include "process/output/output_drain.h"
#include "text/windows_text_win32.h"

namespace common {
namespace {

// Anonymous pipes cannot be waited on; a pipe is ready when it holds bytes or has ended.
bool is_ready(int pipe) {
  DWORD available = 0;
  if (!::PeekNamedPipe(win32::int_to_handle(pipe), nullptr, 0, nullptr, &available, nullptr)) {
    return true;  // ended or failed: the read tells which
  }
  return available > 0;
}

// Waits `pause` ms, or less once the stop is given.
void pause_for(const StopSignal* stop, DWORD pause) {
  if (stop != nullptr && win32::is_handle(stop->native_handle())) {
    ::WaitForSingleObject(win32::int_to_handle(stop->native_handle()), pause);
  } else {
    ::Sleep(pause);
  }
}

}  // namespace

Result<std::size_t> OutputDrain::OutputSource::read(char* buffer, std::size_t size) {
  OutputDrain& d = drain_;
  DWORD pause = 0;
  // Without a stop to watch, standard output alone is read as it comes.
  while (!d.errors_ended_ || d.stop_ != nullptr) {
    if (d.stopped()) return std::size_t{0};
    const bool errors_ready = !d.errors_ended_ && is_ready(d.errors_->native_handle());
    if (errors_ready) d.hold_one_error_read();
    if (is_ready(d.output_.native_handle())) break;
    // Back off while both pipes are quiet, up to 10 ms between looks.
    pause = errors_ready ? 0 : std::min<DWORD>(pause + 1, 10);
    pause_for(d.stop_, pause);
  }
  return d.output_.read(buffer, size);
}

bool OutputDrain::wait_readable(PipeReader& pipe) {
  if (stop_ == nullptr) return true;
  DWORD pause = 0;
  while (!is_ready(pipe.native_handle())) {
    if (stopped()) return false;
    pause = std::min<DWORD>(pause + 1, 10);
    pause_for(stop_, pause);
  }
  return !stopped();
}

}  // namespace common
