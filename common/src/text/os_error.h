#pragma once

#include <string>

namespace common {

// The system's text for an error code, as "<message> (os error N)".
std::string os_error_text(int code);

// The same for the calling thread's last error (errno / GetLastError()).
std::string last_os_error_text();

}  // namespace common
