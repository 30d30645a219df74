#pragma once

#include <cstddef>

namespace veldmark {

// Gives the memory that the allocator holds free back to the system. Decoding
// builds many small values; once they are freed, glibc keeps free pages
// inside its heaps for their next use, so that a server that decoded a file
// once would hold much of what it built for good, however small the file: a
// file of a few MB can build a hundred. Trimming walks every arena, so it
// runs once a load or a listing ends.
void return_free_memory();

// Sets glibc's allocator up, once at the start, so that what reading builds
// goes back as soon as it is freed, on whichever thread. Left alone, glibc
// raises its threshold for mapping a block on its own to the largest block
// freed so far, so that after one large file the next ones come from the
// arenas; fixed at half the file bound, a large file's text is always mapped
// apart. Left alone too, it raises its threshold for giving back the free
// top of a heap with it; and trimming never gives back the top of a
// thread's arena, so each thread that once decoded a file would keep all it
// built. Fixed at `kept_arena_top_bytes`, the top of each arena goes back as
// it is freed down to that much.
void keep_large_blocks_apart();

// What each arena keeps of its free top. A career's save, under 3 MB, is
// still written into pages kept from the last one, as a lower bound would
// fault them in again at every save; while the threads of a first listing,
// each on its own arena, keep no more than a few of these between them once
// their files are decoded.
inline constexpr std::size_t kept_arena_top_bytes = std::size_t{4} << 20;
void keep_large_blocks_apart();

}  // namespace veldmark
