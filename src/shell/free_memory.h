#pragma once

// How the process's memory goes back to the system, the whole of it here.
//
// Work that reads outside input (a load, a listing, a client's call) runs
// under a memory account, and its blocks come from a memory pool of its
// own; all other blocks come from glibc's allocator (memory/program_allocator.h).
// The words, each for one thing:
//
// - A block is *released* where the program frees it.
// - A pool takes chunks from the chunk store and *returns* them whole as its
//   work ends, or as the last block of one that outlives it is released.
// - The store *keeps* returned chunks resident for the next reading, up to
//   its bound (`chunk_store::kept_bound_bytes`), and more while readings run.
// - Memory *goes back*, or is *given back*, only to the system, by two
//   rules on one timer thread, each `give_back_delay` after the end that
//   made it due: what the store keeps past its bound, due as a reading ends
//   (`give_back_after_reading`), and glibc's free memory, trimmed, due as
//   clients' work ends with the process `kept_above_least_bytes` above the
//   least it has held (`give_back_after_client_work`).
//
// memory/memory_pool.h tells how a pool draws and charges, and
// memory/chunk_store.h how the store keeps and gives back.

#include <chrono>
#include <cstddef>

namespace veldmark {

// How much more than the least it has held, beside what work in progress
// holds, the process may hold once work that held memory for the clients of
// a hosted game has ended. What one request or reply builds, the next one
// reuses; giving it back after each would only fault it in again at the
// next, and a fault costs far more than the copy it makes room for.
inline constexpr std::size_t kept_above_least_bytes = std::size_t{32} << 20;

// How long memory past what may be kept stays before it goes back, by
// either rule. Requests and readings one after another reuse what the one
// before built, and each giving back makes the next fault its pages in again.
inline constexpr auto give_back_delay = std::chrono::seconds(2);

// Work that held memory for a hosted game's clients has ended (a request's
// body or call, a reply, a connection's holdings going). Many clients'
// requests and replies can be built at once, and once they are released,
// glibc keeps those pages for their next use, so that a process that once
// served them would hold them for good. So when the process holds more than
// `kept_above_least_bytes` above the least it has held, both beside what
// work in progress holds (what the chunk store holds, for pools and for the
// next reading, and what is told by `HeldByWork` below), glibc's free
// memory goes back within `give_back_delay`, however many such ends follow
// meanwhile; and the store's giving back is due as after a reading. Telling
// what the process holds reads one small file of the kernel's.
void give_back_after_client_work();

// A reading of outside input has ended, and its pool has returned its
// chunks to the store. When the store keeps more than its bound, what it
// keeps past it goes back within `give_back_delay`, if no reading runs
// then, or else after the last that runs ends. Not at each reading's end:
// listings one after another so reuse what the one before built. glibc's
// free memory is not made due here, since a trim at a reading's end could
// find memory in use that no work tells of, such as a game being built,
// and take it for the least.
void give_back_after_reading();

// For tests that measure memory, before they do: once any giving back
// under way has ended, gives back at once what the store keeps past its
// bound and what glibc holds free, whether due or not, leaves nothing due,
// and takes what the process holds then, beside work in progress, for the
// least it has held. So no giving back that earlier work made due, and no
// least it left, acts on what the test measures.
void settle_giving_back();

// What work in progress holds beyond the chunk store (what a server's
// connections hold for their clients), told to the giving back after
// clients' work while it lives, so that memory in use is not taken for
// memory kept free.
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
