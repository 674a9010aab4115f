#pragma once

namespace common {

// Gives the memory that the allocator keeps free for reuse back to the system.
void return_free_memory();

}  // namespace common
