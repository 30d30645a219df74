#pragma once

// What work that reads outside input (a save file, a request) holds of the
// system's memory, counted by the allocator itself: the work's allocations
// come from a pool of its own, and the account is charged with every chunk
// the pool takes. A few bytes of a file can stand for many times their size
// in memory, and every estimate of that cost from the bytes was slipped past
// by the next shape of input; the account counts the cost itself. The
// allocator only counts: the work asks its account at each step whether it
// may go on, and stops with an error of its own past the account's limit,
// so that nothing that must not fail is ever made to fail by an allocation.

#include <atomic>
#include <cstddef>
#include <functional>

#include "memory/memory_pool.h"

namespace veldmark {

class MemoryAccount {
 public:
  // Asked for `bytes` more room once what the account holds passes its
  // limit; answers whether it gave them.
  using Grow = std::function<bool(std::size_t bytes)>;

  explicit MemoryAccount(std::size_t limit, Grow grow = {});
  MemoryAccount(const MemoryAccount&) = delete;
  MemoryAccount& operator=(const MemoryAccount&) = delete;

  // What the work's pool holds of the system; other threads may read it, a
  // moment late.
  std::ptrdiff_t held() const { return held_.load(std::memory_order_relaxed); }
  // The most it held at once.
  std::size_t peak() const { return peak_; }
  std::size_t limit() const { return limit_; }
  // Whether the work passed its limit and found no more room: it is to
  // stop and give back what it built.
  bool stopped() const { return stopped_; }

  // Whether the work may go on and build `bytes` more: beside what it
  // holds they fit its limit, or the limit could be raised to cover them.
  // Work asks this at each step it takes, before it builds what the step
  // needs; once the answer is no, it stays no.
  bool allows(std::size_t bytes = 0) {
    if (stopped_) return false;
    return held() + static_cast<std::ptrdiff_t>(bytes) <= static_cast<std::ptrdiff_t>(limit_) ||
           grow_to_cover(bytes);
  }

  // Where the work's allocations come from while it is charged.
  MemoryPool& pool() { return pool_; }

  // The allocator's side, on the account's own thread alone.
  void charge(std::size_t bytes) {
    const std::ptrdiff_t held = this->held() + static_cast<std::ptrdiff_t>(bytes);
    held_.store(held, std::memory_order_relaxed);
    if (held > static_cast<std::ptrdiff_t>(peak_)) peak_ = static_cast<std::size_t>(held);
  }
  void credit(std::size_t bytes) {
    held_.store(held() - static_cast<std::ptrdiff_t>(bytes), std::memory_order_relaxed);
  }

 private:
  bool grow_to_cover(std::size_t bytes);

  std::atomic<std::ptrdiff_t> held_ = 0;
  std::size_t peak_ = 0;
  std::size_t limit_;
  bool stopped_ = false;
  Grow grow_;
  // Last, so that it ends, and gives its chunks back, first.
  MemoryPool pool_{*this};
};

// The account that this thread's allocations are charged to; none outside
// accounted work.
extern constinit thread_local MemoryAccount* charged_account;

// Charges this thread's allocations to `account` while it lives; the
// account charged before comes back after.
class ChargingTo {
 public:
  explicit ChargingTo(MemoryAccount& account) : before_(charged_account) { charged_account = &account; }
  ChargingTo(const ChargingTo&) = delete;
  ChargingTo& operator=(const ChargingTo&) = delete;
  ~ChargingTo() { charged_account = before_; }

 private:
  MemoryAccount* before_;
};

// For work that may run under an account, at each step, before it builds
// `bytes` more: whether it may. Always yes outside accounted work.
inline bool memory_allows_building(std::size_t bytes) {
  MemoryAccount* const account = charged_account;
  return account == nullptr || account->allows(bytes);
}

}  // namespace veldmark
