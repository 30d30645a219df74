#include "memory/chunk_store.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <mutex>
#include <optional>

namespace veldmark::chunk_store {

namespace detail {
std::atomic<std::uintptr_t> range_begin = 0;
std::atomic<std::uintptr_t> range_end = 0;
}  // namespace detail

namespace {

constexpr std::size_t bits_per_word = 64;
// Runs returned or given back at one time, each of which may go back to
// the system with a call of its own.
constexpr std::size_t most_runs_given_back_at_once = 64;

// Not known to every kernel's headers this program is built with: faults
// every page of a range in at once.
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

using ChunkBits = std::array<std::uint64_t, chunk_count / bits_per_word>;

bool bit(const ChunkBits& bits, std::size_t chunk) { return (bits[chunk / bits_per_word] >> (chunk % bits_per_word)) & 1; }
void set_bits(ChunkBits& bits, std::size_t first, std::size_t count, bool value) {
  for (std::size_t chunk = first; chunk < first + count; ++chunk) {
    const std::uint64_t mask = std::uint64_t{1} << (chunk % bits_per_word);
    bits[chunk / bits_per_word] = value ? bits[chunk / bits_per_word] | mask : bits[chunk / bits_per_word] & ~mask;
  }
}

// Every page of the range resident, many faulted in at one call where the
// kernel can, since a fault taken one page at a time costs far more.
void make_resident(char* begin, std::size_t bytes) {
  if (::madvise(begin, bytes, MADV_POPULATE_WRITE) == 0) return;
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  for (std::size_t offset = 0; offset < bytes; offset += page) {
    *static_cast<volatile char*>(begin + offset) = 0;
  }
}

class Store {
 public:
  constexpr Store() = default;

  void* take(std::size_t count) {
    std::optional<std::size_t> first;
    std::size_t faulted_from = 0;
    std::size_t faulted = 0;
    {
      const std::lock_guard hold(mutex_);
      if (!reserved() || count > chunk_count) return nullptr;
      first = free_run(count, true);
      if (!first) first = free_run(count, false);
      if (!first) first = fresh_run(count);
      if (!first) return nullptr;
      set_bits(used_, *first, count, true);
      taken_ += count * chunk_bytes;
      most_taken_ = std::max(most_taken_, taken_);
      for (std::size_t chunk = *first; chunk < *first + count; ++chunk) {
        if (bit(resident_, chunk)) {
          kept_ -= chunk_bytes;
          continue;
        }
        // The store's runs of chunks not resident are few; the whole span from
        // the first such one is faulted in at once, what was resident too.
        if (faulted == 0) faulted_from = chunk;
        faulted = chunk + 1 - faulted_from;
      }
      set_bits(resident_, *first, count, true);
    }
    if (faulted > 0) make_resident(at(faulted_from), faulted * chunk_bytes);
    return at(*first);
  }

  void return_chunks(const Run* runs, std::size_t count) {
    for (std::size_t from = 0; from < count; from += most_runs_given_back_at_once) {
      return_some(runs + from, std::min(most_runs_given_back_at_once, count - from));
    }
  }

  void pool_began() {
    const std::lock_guard hold(mutex_);
    ++running_pools_;
  }

  void pool_ended() {
    const std::lock_guard hold(mutex_);
    --running_pools_;
  }

  // While pools run, each return holds the store to its bound already;
  // once none runs, what it keeps past `kept_bound_bytes` goes back.
  void give_back_past_bound() {
    {
      const std::lock_guard hold(mutex_);
      if (running_pools_ > 0) return;
      most_taken_ = taken_;
    }
    std::array<Run, most_runs_given_back_at_once> given_back{};
    std::size_t runs = 0;
    do {
      {
        const std::lock_guard hold(mutex_);
        runs = kept_past_bound(given_back);
      }
      give_back_runs(given_back.data(), runs);
    } while (runs == given_back.size());
  }

  std::size_t taken() {
    const std::lock_guard hold(mutex_);
    return taken_;
  }

  std::size_t kept() {
    const std::lock_guard hold(mutex_);
    return kept_;
  }

 private:
  // Within the lock: reserves the range on first use.
  bool reserved() {
    if (begin_ != nullptr) return true;
    if (tried_) return false;
    tried_ = true;
    // Reserved with room to align its start to a chunk.
    void* reserved = ::mmap(nullptr, range_bytes + chunk_bytes, PROT_NONE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved == MAP_FAILED) return false;
    const auto start = reinterpret_cast<std::uintptr_t>(reserved);
    const std::uintptr_t aligned = (start + chunk_bytes - 1) & ~(chunk_bytes - 1);
    begin_ = reinterpret_cast<char*>(aligned);
    // Huge pages would make a chunk cost the 2 MiB around it.
    ::madvise(begin_, range_bytes, MADV_NOHUGEPAGE);
    detail::range_begin.store(aligned, std::memory_order_relaxed);
    detail::range_end.store(aligned + range_bytes, std::memory_order_relaxed);
    return true;
  }

  // Within the lock: the first run of `count` free chunks among those used
  // before, resident ones only if `resident_only`.
  std::optional<std::size_t> free_run(std::size_t count, bool resident_only) const {
    std::size_t run = 0;
    for (std::size_t chunk = 0; chunk < high_; ++chunk) {
      // Whole words of chunks in use are passed at once.
      if (chunk % bits_per_word == 0 && run == 0 && used_[chunk / bits_per_word] == ~std::uint64_t{0}) {
        chunk += bits_per_word - 1;
        continue;
      }
      const bool fits = !bit(used_, chunk) && (!resident_only || bit(resident_, chunk));
      run = fits ? run + 1 : 0;
      if (run == count) return chunk + 1 - count;
    }
    return std::nullopt;
  }

  // Within the lock: `count` chunks never used before, made usable.
  std::optional<std::size_t> fresh_run(std::size_t count) {
    if (count > chunk_count - high_) return std::nullopt;
    if (::mprotect(at(high_), count * chunk_bytes, PROT_READ | PROT_WRITE) != 0) return std::nullopt;
    const std::size_t first = high_;
    high_ += count;
    return first;
  }

  char* at(std::size_t chunk) const { return begin_ + chunk * chunk_bytes; }

  // Within the lock: what returned chunks may hold resident now. While pools
  // run, the store as a whole holds no more than the most they took at
  // once, beside what it keeps once none runs.
  std::size_t kept_bound() const { return kept_bound_bytes + (running_pools_ == 0 ? 0 : most_taken_ - taken_); }

  // Within the lock: of `count` chunks kept from `first` on, those past what
  // is kept, from their end, no longer kept; the run of them, if any, goes
  // to `given_back`.
  std::size_t past_bound(std::size_t first, std::size_t count, Run& given_back) {
    if (kept_ <= kept_bound()) return 0;
    const std::size_t past = std::min(count, (kept_ - kept_bound() + chunk_bytes - 1) / chunk_bytes);
    given_back = {first + count - past, past};
    set_bits(resident_, given_back.first, past, false);
    kept_ -= past * chunk_bytes;
    return past;
  }

  // Within the lock: runs of kept chunks past what is kept, from the top of
  // the range, since takes look from its bottom; as many as `given_back`
  // holds, marked used till they have gone back.
  std::size_t kept_past_bound(std::array<Run, most_runs_given_back_at_once>& given_back) {
    std::size_t runs = 0;
    for (std::size_t chunk = high_; chunk-- > 0 && runs < given_back.size() && kept_ > kept_bound();) {
      if (bit(used_, chunk) || !bit(resident_, chunk)) continue;
      std::size_t first = chunk;
      while (first > 0 && !bit(used_, first - 1) && bit(resident_, first - 1)) --first;
      const std::size_t past = past_bound(first, chunk + 1 - first, given_back[runs]);
      set_bits(used_, given_back[runs++].first, past, true);
      chunk = first;
    }
    return runs;
  }

  // Past what is kept, the chunks returned go back to the system outside
  // the lock, since that call takes far longer than any take: till they
  // have, they stay marked used, so that no take faults them in meanwhile.
  void return_some(const Run* runs, std::size_t count) {
    std::array<Run, most_runs_given_back_at_once> given_back{};
    std::size_t runs_given_back = 0;
    {
      const std::lock_guard hold(mutex_);
      for (const Run* run = runs; run != runs + count; ++run) {
        taken_ -= run->count * chunk_bytes;
        kept_ += run->count * chunk_bytes;
        const std::size_t past = past_bound(run->first, run->count, given_back[runs_given_back]);
        if (past > 0) ++runs_given_back;
        set_bits(used_, run->first, run->count - past, false);
      }
    }
    give_back_runs(given_back.data(), runs_given_back);
  }

  // Outside the lock: `runs`, marked used and not resident, go back to the
  // system, and are free once they have.
  void give_back_runs(const Run* runs, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) ::madvise(at(runs[i].first), runs[i].count * chunk_bytes, MADV_DONTNEED);
    if (count == 0) return;
    const std::lock_guard hold(mutex_);
    for (std::size_t i = 0; i < count; ++i) set_bits(used_, runs[i].first, runs[i].count, false);
  }

  std::mutex mutex_;
  char* begin_ = nullptr;
  bool tried_ = false;
  // Chunks below this have been used; those past it never were.
  std::size_t high_ = 0;
  ChunkBits used_{};
  ChunkBits resident_{};
  std::size_t taken_ = 0;
  // What returned chunks hold resident.
  std::size_t kept_ = 0;
  std::size_t running_pools_ = 0;
  // The most taken at once since the store last gave back what it kept
  // past `kept_bound_bytes`.
  std::size_t most_taken_ = 0;
};

// Constant-initialized, so that it is whole before any code runs and needs no
// allocation, which would come back to it; and trivially destroyed, so that
// blocks of pools may be freed while the program exits.
constinit Store the_store;

Store& store() { return the_store; }

}  // namespace

void* take(std::size_t count) { return store().take(count); }

void return_chunks(const Run* runs, std::size_t count) { store().return_chunks(runs, count); }

void pool_began() { store().pool_began(); }

void pool_ended() { store().pool_ended(); }

void give_back_past_bound() { store().give_back_past_bound(); }

std::size_t taken_bytes() { return store().taken(); }

std::size_t kept_bytes() { return store().kept(); }

}  // namespace veldmark::chunk_store
