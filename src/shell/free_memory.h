#pragma once

#include <chrono>
#include <cstddef>

namespace veldmark {

// How much more the process may hold resident than after it last gave
// memory back before a load or a listing gives back what the allocator holds
// free. Decoding a crafted file can build many times its size; once freed,
// glibc keeps the pages inside its heaps for their next use, so that a
// process that read such a file would hold much of what it built for good.
// An ordinary save builds a few MB, which the next save or load reuses: giving
// it back would only fault it in again, which made every load several times
// slower. So memory goes back only once what reading left grows past this,
// which keeps the process within this much of what it held before.
inline constexpr std::size_t kept_after_reading_bytes = std::size_t{32} << 20;

// Gives the memory that the allocator holds free back to the system, and
// notes what the process holds then as the least since.
void return_free_memory();

// Runs as a load or a listing starts: notes what the process holds then, if
// it is the least since it last gave memory back, so that what reading
// leaves is judged from where it began, whatever went back meanwhile
// without this process asking.
void note_resident_before_reading();

// How long no load or listing may have ended before what reading left
// past `kept_after_reading_bytes` goes back. Readings one after another,
// such as the first listing of a folder followed by a load, reuse what the
// one before built; given back between them, it was faulted in again at
// every step, on each of a listing's threads at once.
inline constexpr auto quiet_before_returning = std::chrono::seconds(2);

// Runs once a load or a listing ends. When the process holds more than
// `kept_after_reading_bytes` above what it held after it last gave memory
// back, what the allocator holds free goes back once no reading has ended
// for `quiet_before_returning`, if it is still as much then; otherwise this
// only notes what the process holds now, if less. Telling what the process
// holds reads one small file of the kernel's.
void return_free_memory_past_kept();

// What each arena keeps of its free top, so that a save or a load reuses
// the pages of the one before instead of faulting them in again: a
// career's save grows past a few MB (an Iberia career reaches 5 MB after
// two seasons), and its text, built by doubling, takes up to twice that.
// Trimming never gives back the top of a thread's arena, so each thread
// that once decoded a file keeps up to this much of it; the threads of a
// listing, which decode a few files at a time, keep a few of these between
// them.
inline constexpr std::size_t kept_arena_top_bytes = std::size_t{16} << 20;

// Sets glibc's allocator up, once at the start of a program, so that what
// reading builds goes back as soon as it is freed, on whichever thread. Left
// alone, glibc raises its threshold for mapping a block on its own to the
// largest block freed so far, so that after one large file the next ones
// come from the arenas; fixed at half the file bound, a large file's text is
// always mapped apart. Left alone too, it raises its threshold for giving
// back the free top of a heap with it; fixed at `kept_arena_top_bytes`, the
// top of each arena goes back as it is freed down to that much.
void keep_large_blocks_apart();

}  // namespace veldmark
