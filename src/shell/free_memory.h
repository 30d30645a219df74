#pragma once

#include <cstddef>

namespace veldmark {

// Gives the memory that the allocator holds free back to the system. Decoding
// builds many small values on the reading thread's arena; once they are
// freed, glibc keeps their pages for that arena's next use, so that a server
// whose workers each decoded a file once would hold all they built for good,
// however small the files: a file of a few MB can build a hundred. Trimming
// walks every arena, so it runs once a load or a listing ends, and within a
// listing only after a file that may have built a large share of the
// decoding budget, before that share goes back.
void return_free_memory();

// After a file whose decoding was bounded by `decoding_bytes` has been
// decoded and freed: whether its memory goes back before the next file.
bool trims_after_decoding(std::size_t decoding_bytes);

// Sets glibc's allocator up, once at the start, so that a large file's text
// goes back as soon as it is freed. Left alone, glibc raises its threshold
// for mapping a block on its own to the largest block freed so far, so that
// after one large file the next ones come from the arenas, where whatever is
// freed after the last trim stays. Fixed at half the file bound, a large
// file's text is always mapped apart; the top of the heap is kept up to
// twice the bound, as glibc keeps it after a large block anyway, so that
// writing a save reuses it.
void keep_large_blocks_apart();

}  // namespace veldmark
