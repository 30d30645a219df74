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

// Sets glibc's allocator up, once at the start, so that a large file's text
// goes back as soon as it is freed. Left alone, glibc raises its threshold
// for mapping a block on its own to the largest block freed so far, so that
// after one large file the next ones come from the arenas, where whatever is
// freed after the last trim stays. Fixed at half the reading budget, a large
// file's text is always mapped apart; the top of the heap is kept up to
// twice the budget, as glibc keeps it after a large block anyway, so that
// writing a save reuses it.
void keep_large_blocks_apart();

}  // namespace veldmark
