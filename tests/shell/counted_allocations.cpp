/*
 * Replaces the global operator new and delete to keep a running total of the bytes held and its
 * highest value, from which a test learns what a piece of work holds at its peak. Under the
 * address sanitizer they are not replaced, and both totals stay at zero.
 */
#include "support/counted_allocations.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> held = 0;
// The most held since the count was last started.
std::atomic<std::size_t> peak = 0;

}  // namespace

#if !VELDMARK_ADDRESS_SANITIZER

namespace {

// Measured from the block itself, not from the size asked for, so that delete, which may get only
// a pointer, takes off exactly what new added.
std::size_t footprint(void* block) { return ::malloc_usable_size(block) + sizeof(std::size_t); }

void* counted_new(std::size_t bytes) {
  void* block = std::malloc(std::max<std::size_t>(bytes, 1));
  if (block == nullptr) throw std::bad_alloc();
  const std::size_t now = held += footprint(block);
  std::size_t most = peak.load();
  // A failed exchange loads the current peak into `most`, so the loop ends once another thread has
  // recorded a higher one.
  while (now > most && !peak.compare_exchange_weak(most, now)) {
  }
  return block;
}

void counted_delete(void* block) noexcept {
  if (block == nullptr) return;
  held -= footprint(block);
  std::free(block);
}

}  // namespace

void* operator new(std::size_t bytes) { return counted_new(bytes); }
void* operator new[](std::size_t bytes) { return counted_new(bytes); }
void operator delete(void* block) noexcept { counted_delete(block); }
void operator delete[](void* block) noexcept { counted_delete(block); }
void operator delete(void* block, std::size_t) noexcept { counted_delete(block); }
void operator delete[](void* block, std::size_t) noexcept { counted_delete(block); }

#endif

namespace veldmark::testing_support {

std::size_t held_bytes() { return held.load(); }

// Restarts the one shared peak, so measurements must not be nested or overlap. What other threads
// allocate meanwhile is counted too.
std::size_t peak_held_by(const std::function<void()>& work) {
  const std::size_t before = held.load();
  peak = before;
  work();
  return peak.load() - before;
}

}  // namespace veldmark::testing_support
