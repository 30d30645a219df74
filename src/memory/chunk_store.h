#pragma once

// The memory that pools draw from: chunks of one size, aligned to it, in
// one range of addresses reserved as the first pool takes one, so that a block
// is known for a pool's by its address alone. The store keeps a bounded
// amount of returned chunks resident for the next pool, which would otherwise
// fault every page of them in again (a fault costs some 20 µs here, against
// under 1 µs a page for faulting many at once); past that bound, returned
// chunks go back to the system as they are returned. So whatever many
// pools on many threads drew at once, what stays is the bound, not an
// arena's top for each thread. The words for memory, and when it goes
// back, are told once in shell/free_memory.h.

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace veldmark::chunk_store {

// One chunk: large enough that a pool asks the store seldom, small enough
// that a small reading takes little.
inline constexpr std::size_t chunk_bytes = std::size_t{64} << 10;

// What the store keeps resident of returned chunks for the next pool once
// it has given back past it: what an ordinary load or save of a late career
// draws, with room to spare. Till then, it keeps besides what pools took at
// most since it last gave back and no longer hold, so that readings of
// many files at once, each ending as another begins, and listings one
// after another, do not fault in afresh what the one before gave back.
inline constexpr std::size_t kept_bound_bytes = std::size_t{32} << 20;

// The range reserved: far more than the readings of a process ever hold at
// once, which their budgets bound to some hundred MB, and costing nothing
// but addresses until used.
inline constexpr std::size_t range_bytes = std::size_t{4} << 30;
inline constexpr std::size_t chunk_count = range_bytes / chunk_bytes;

// Whether `address` lies in the store's range.
inline bool holds(const void* address);

// `count` chunks side by side, every page of them resident; null when the
// range could not be reserved or is used up.
void* take(std::size_t count);

// Chunks side by side, by their places in the range.
struct Run {
  std::size_t first;
  std::size_t count;
};

// Returns the chunks of `runs` to the store, each taken together or not.
// Past what is kept, they go back to the system with a call for each run,
// which costs far more than the pages it gives back, so a pool returns
// what it held in as few runs as it can.
void return_chunks(const Run* runs, std::size_t count);

// A pool begins or ends its work.
void pool_began();
void pool_ended();

// Once no pool runs, what the store keeps past `kept_bound_bytes` goes back
// to the system; while one does, nothing goes back, since the store keeps
// no more than its bound already. Called by the timer of
// shell/free_memory.h, not at every pool's end: a reading that follows
// would fault in afresh all that went back.
void give_back_past_bound();

// The place in the range of the chunk that holds `address`, which it holds.
inline std::size_t index_of(const void* address);
inline void* chunk_at(std::size_t index);

// What pools hold of the store now, the chunks of ended pools that blocks
// still use among them.
std::size_t taken_bytes();

// What the store keeps resident of returned chunks now.
std::size_t kept_bytes();

namespace detail {
// Set once, by the first pool that takes a chunk, before any address in it
// is handed out; empty until then.
extern std::atomic<std::uintptr_t> range_begin;
extern std::atomic<std::uintptr_t> range_end;
}  // namespace detail

inline bool holds(const void* address) {
  const std::uintptr_t begin = detail::range_begin.load(std::memory_order_relaxed);
  return reinterpret_cast<std::uintptr_t>(address) - begin <
         detail::range_end.load(std::memory_order_relaxed) - begin;
}

inline std::size_t index_of(const void* address) {
  return (reinterpret_cast<std::uintptr_t>(address) - detail::range_begin.load(std::memory_order_relaxed)) /
         chunk_bytes;
}

inline void* chunk_at(std::size_t index) {
  return reinterpret_cast<void*>(detail::range_begin.load(std::memory_order_relaxed) + index * chunk_bytes);
}

}  // namespace veldmark::chunk_store
