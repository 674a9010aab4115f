#pragma once

namespace common {

// Linux's scheduler runs a woken thread that asks for a short slice ahead of threads that use up
// their whole one, such as compilers and busy loops; each thread's setting passes to the threads
// and processes it starts. No privilege is needed, and a thread's share of the processor stays
// the same. Where the system has no such setting, both do nothing.

// For the thread that takes the user's input and shows the windows, and what it starts for them.
void use_short_slice();

// For a thread that starts tools or serves them: the system's own slice.
void use_default_slice();

}  // namespace common
