#pragma once

// The allocator every program of the game runs with: glibc's, set up as the
// program starts, with each allocation charged to the memory account of its
// thread.

#include <cstddef>

namespace veldmark {

// Blocks this large are mapped on their own, and go back to the system as
// they are freed: half the largest save file, so that a large file's text
// is always mapped apart. Left alone, glibc raises this to the largest
// block freed so far, so that after one large file the next ones would come
// from the arenas and stay there.
inline constexpr std::size_t mapped_apart_bytes = std::size_t{16} << 20;

// What each arena keeps of its free top, so that a save or a load reuses
// the pages of the one before instead of faulting them in again: a
// career's save grows past a few MB, and its text, built by doubling, takes
// up to twice that. Past it, the top goes back as it is freed. Left alone,
// glibc raises this with the threshold above, to twice it.
inline constexpr std::size_t kept_arena_top_bytes = std::size_t{16} << 20;

}  // namespace veldmark
