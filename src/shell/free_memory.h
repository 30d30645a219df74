#pragma once

#include <cstddef>

namespace veldmark {

// Gives the memory that the allocator holds free back to the system once a
// large file has been read and decoded, one of at least half the reading
// budget. Decoding builds many small values on the reading thread's arena;
// once they are freed, glibc keeps their pages for that arena's next use,
// and a server whose four workers each read a large file once would hold
// all of it for good. A real save, a few MB, leaves no more than its next
// reading reuses, and trimming, which walks every arena, costs more than
// decoding it.
void return_memory_after_reading(std::size_t file_bytes);

}  // namespace veldmark
