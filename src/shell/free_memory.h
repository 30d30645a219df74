#pragma once

#include <cstddef>

namespace veldmark {

// How much more than the least it has held since memory last went back the
// process may hold once work that read outside input has ended. An ordinary
// save's load or listing builds a few MB that the next one reuses; giving
// them back after each would only fault them in again at the next.
inline constexpr std::size_t kept_after_reading_bytes = std::size_t{32} << 20;

// The rule by which what reading builds goes back to the system. Decoding a
// crafted file can build many times its size, and a flood of requests
// parses many values; once freed, glibc keeps those pages for their next
// use, so that a process that once read them would hold them for good.
// So as work that read outside input ends (a load, a listing, a request
// whose parsed value goes, a connection that leaves), when the process holds
// more than `kept_after_reading_bytes` above the least it has held since
// memory last went back, the allocator's free memory goes back now.
// Telling what the process holds reads one small file of the kernel's.
void return_free_memory_past_kept();

// Gives the memory that the allocator holds free back to the system at once.
void return_free_memory();

}  // namespace veldmark
