#pragma once

// The memory of one piece of work that reads outside input, drawn from the
// chunk store rather than from the allocator's arenas. Decoding a crafted
// file builds many times its size in blocks of every size, and an arena
// keeps what it once held: glibc keeps up to its trim threshold of free top
// in the arena of every thread that read, and frees nothing in the middle
// of its heap while a block above is in use. A pool returns its chunks
// whole to the chunk store when the work ends, which keeps a bounded amount
// of them for the next piece of work, whatever thread it runs on. How and
// when memory goes back to the system is told in shell/free_memory.h.
//
// The work's account is charged with each chunk the pool takes, so that it
// counts what the work holds of the system, not what it asked for. It is
// credited only where the pool's own thread releases a block that took
// chunks of its own, or came from glibc in the store's place, while the
// pool lives: a block released on any other thread, or under another pool,
// credits no account, so one account cannot be credited with what another
// was charged.
//
// A block that outlives the work (what it answers, or a value something
// kept) keeps its chunk until it is released, on whatever thread; the
// chunk is returned then.

#include <array>
#include <cstddef>
#include <cstdint>

namespace veldmark {

class MemoryAccount;

class MemoryPool {
 public:
  // Blocks larger than this, with their header, take chunks of their own:
  // half a chunk, so that what a chunk cannot fit at its end is little
  // beside what it holds, and goes to smaller blocks.
  static constexpr std::size_t largest_shared_block = std::size_t{32} << 10;

  explicit MemoryPool(MemoryAccount& account);
  MemoryPool(const MemoryPool&) = delete;
  MemoryPool& operator=(const MemoryPool&) = delete;
  // Gives back every chunk that holds no block any more.
  ~MemoryPool();

  // A block of at least `bytes`, aligned for any object, or null where
  // there is no such room; on the pool's own thread only, while its work is
  // charged there.
  void* allocate(std::size_t bytes) noexcept;

  // Whether `block`, which the program's allocator handed out, came from a
  // pool rather than straight from glibc.
  static bool drew(const void* block) noexcept;

  // Releases a block of any pool, `active` being the pool charged on this
  // thread, if any; its own blocks it reuses.
  static void release(void* block, MemoryPool* active) noexcept;

  struct Chunk;

 private:
  static constexpr std::size_t size_classes = 44;

  void* allocate_shared(std::size_t size_class) noexcept;
  void put_rest_aside() noexcept;
  void* allocate_large(std::size_t bytes) noexcept;
  void* allocate_stand_in(std::size_t bytes) noexcept;
  static void release_stand_in(void* block, MemoryPool* active) noexcept;
  Chunk* take_chunks(std::size_t count, bool large) noexcept;
  void release_own(void* block, Chunk& chunk) noexcept;
  void unlink(Chunk& chunk) noexcept;

  MemoryAccount& account_;
  // Tells this pool's chunks apart from those of pools before it, which
  // may have lived at the same address.
  const std::uint64_t id_;
  // The chunks taken, newest first.
  Chunk* chunks_ = nullptr;
  // Where the next block of the chunk in hand starts, and where it ends.
  char* cursor_ = nullptr;
  char* end_ = nullptr;
  // Blocks released on this thread, by size class, each holding the next.
  std::array<void*, size_classes> free_{};
};

}  // namespace veldmark
