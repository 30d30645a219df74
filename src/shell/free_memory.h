#pragma once

#include <chrono>
#include <cstddef>

namespace veldmark {

// How much more than the least it has held, beside what work in progress
// holds, the process may hold once work that held memory for the clients of
// a hosted game has ended. What one request or reply builds, the next one
// reuses; giving it back after each would only fault it in again at the
// next, and a fault costs far more than the copy it makes room for.
inline constexpr std::size_t kept_after_work_bytes = std::size_t{32} << 20;

// How long memory left past what may be kept stays before it goes back.
// Requests one after another reuse what the one before built, and each trim
// makes the next fault all its pages in again.
inline constexpr auto kept_at_most_for = std::chrono::seconds(2);

// The rule by which what the allocator holds free goes back to the system.
// Many clients' requests and replies can be built at once, and once freed,
// glibc keeps those pages for their next use, so that a process that once
// served them would hold them for good. So as work that held memory for
// clients ends (a request's body or call, a reply, a connection's holdings
// going), when the process holds more than `kept_after_work_bytes` above
// the least it has held, both beside what work in progress holds (what the
// chunk store holds, for pools and for the next reading, and what is held
// by work in progress below), the allocator's
// free memory goes back within `kept_at_most_for`, however many such ends
// follow meanwhile; and what the chunk store keeps past its bound goes back
// as `return_kept_chunks_past_bound` has it. Telling what the process holds
// reads one small file of the kernel's.
void return_free_memory_past_kept();

// The rule by which what readings of outside input built goes back. Their
// memory comes from pools, which give their chunks back whole to the chunk
// store as they end; so as a reading ends, when the store keeps more than
// `chunk_store::kept_free_bytes`, what it keeps past that goes back within
// `kept_at_most_for`, if no reading runs then, or else as the last that
// runs ends. Listings one after another so reuse what the one before built.
void return_kept_chunks_past_bound();

// What work in progress holds beyond the chunk store (what a server's
// connections hold for their clients), told to the rule above while it
// lives, so that memory in use is not taken for memory kept free.
class HeldByWork {
 public:
  HeldByWork() = default;
  HeldByWork(const HeldByWork&) = delete;
  HeldByWork& operator=(const HeldByWork&) = delete;
  ~HeldByWork() { hold(0); }

  // Holds `bytes` in place of what it held.
  void hold(std::size_t bytes);

 private:
  std::size_t bytes_ = 0;
};

}  // namespace veldmark
