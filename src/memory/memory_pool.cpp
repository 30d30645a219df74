#include "memory/memory_pool.h"

#include <malloc.h>

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "memory/chunk_store.h"
#include "memory/memory_account.h"

namespace veldmark {

// What is known of every chunk a pool takes, or of the first of a run of
// chunks that one large block takes, kept apart from the chunk, so that the
// whole of it holds blocks and a large block starts where its chunks do.
struct MemoryPool::Chunk {
  // Blocks freed elsewhere than by the pool on its own thread, counted
  // down; once the pool has ended, the blocks still in use, and `orphaned`.
  std::atomic<std::int64_t> outstanding{0};
  // Blocks the pool handed out and has not itself freed; its own thread's alone.
  std::int64_t live = 0;
  std::uint64_t owner = 0;
  Chunk* previous = nullptr;
  Chunk* next = nullptr;
  std::uint32_t count = 1;
  bool large = false;
};

namespace {

using Chunk = MemoryPool::Chunk;

// Set in what is outstanding of a chunk once its pool has ended, far above
// any count of blocks.
constexpr std::int64_t orphaned = std::int64_t{1} << 40;

// Before every block of a shared chunk: its size class.
constexpr std::size_t block_header = 16;
static_assert(block_header >= alignof(std::max_align_t));

// Before every stand-in, a block that glibc gives in the store's place
// (where the range could not be reserved, or is used up): the pool charged
// with it and what it was charged, so that the pool's thread credits just
// that as it releases it, as it does a large block's chunks. Without, every
// block of a reading would stay charged where the store is missing, and
// the reading be refused long before its limit. The marked owner sits in
// the word just before the block, where a block of glibc's own has its
// size, in which glibc never sets the bit of 8, its sizes being multiples
// of 16: so the mark tells a stand-in from glibc's own blocks by reading
// one word, with no table of stand-ins to keep.
struct StandInHeader {
  std::size_t charged;
  std::uint64_t marked_owner;
};
static_assert(sizeof(StandInHeader) == block_header);

constexpr std::uint64_t stand_in_mark = 8;

std::uint64_t marked(std::uint64_t owner) { return owner << 4 | stand_in_mark; }

StandInHeader& header_of_stand_in(void* block) { return static_cast<StandInHeader*>(block)[-1]; }

bool is_stand_in(const void* block) {
  std::uint64_t word = 0;
  std::memcpy(&word, static_cast<const char*>(block) - sizeof word, sizeof word);
  return (word & stand_in_mark) != 0;
}

// The sizes of blocks, header included: every 16 bytes up to 256, then four
// a doubling, up to the largest shared block. The first holds no more than
// its header; a block of any use takes the next at least.
constexpr std::size_t class_bytes(std::size_t size_class) {
  if (size_class < 16) return (size_class + 1) * 16;
  const std::size_t doubling = (size_class - 16) / 4;
  const std::size_t quarter = (size_class - 16) % 4 + 1;
  return (std::size_t{256} << doubling) + quarter * (std::size_t{64} << doubling);
}

constexpr std::size_t class_of(std::size_t bytes) {
  if (bytes <= 256) return (bytes + 15) / 16 - 1;
  const auto width = static_cast<std::size_t>(std::bit_width(bytes - 1));
  return 16 + (width - 9) * 4 + ((bytes - 1 - (std::size_t{1} << (width - 1))) >> (width - 3));
}

static_assert(class_bytes(class_of(32)) == 32 && class_bytes(class_of(257)) == 320 &&
              class_bytes(class_of(512)) == 512 && class_bytes(class_of(513)) == 640);
static_assert(class_bytes(class_of(MemoryPool::largest_shared_block)) == MemoryPool::largest_shared_block);

// The records of the chunks, by their place in the store's range: zero until
// used, and the pages of those never used are never touched.
constinit std::array<Chunk, chunk_store::chunk_count> chunks;

Chunk& chunk_of(const void* block) { return chunks[chunk_store::index_of(block)]; }

std::size_t index_of(const Chunk& chunk) { return static_cast<std::size_t>(&chunk - chunks.data()); }

void* start_of(const Chunk& chunk) { return chunk_store::chunk_at(index_of(chunk)); }

std::uint32_t& size_class_of(void* block) {
  return *reinterpret_cast<std::uint32_t*>(static_cast<char*>(block) - block_header);
}

void*& next_free(void* block) { return *static_cast<void**>(block); }

std::atomic<std::uint64_t> next_pool_id = 1;

void return_chunk(const Chunk& chunk) {
  const chunk_store::Run run{index_of(chunk), chunk.count};
  chunk_store::return_chunks(&run, 1);
}

// Chunks returned together, in as few runs as they make side by side.
class Runs {
 public:
  Runs() = default;
  Runs(const Runs&) = delete;
  Runs& operator=(const Runs&) = delete;
  ~Runs() { flush(); }

  void add(const Chunk& chunk) {
    const std::size_t first = index_of(chunk);
    if (count_ > 0) {
      chunk_store::Run& last = runs_[count_ - 1];
      if (first + chunk.count == last.first) {
        last.first = first;
        last.count += chunk.count;
        return;
      }
      if (last.first + last.count == first) {
        last.count += chunk.count;
        return;
      }
    }
    if (count_ == runs_.size()) flush();
    runs_[count_++] = {first, chunk.count};
  }

 private:
  void flush() {
    chunk_store::return_chunks(runs_.data(), count_);
    count_ = 0;
  }

  std::array<chunk_store::Run, 64> runs_;
  std::size_t count_ = 0;
};

}  // namespace

MemoryPool::MemoryPool(MemoryAccount& account)
    : account_(account), id_(next_pool_id.fetch_add(1, std::memory_order_relaxed)) {
  chunk_store::pool_began();
}

MemoryPool::~MemoryPool() {
  {
    Runs unused;
    for (Chunk* chunk = chunks_; chunk != nullptr;) {
      Chunk* const next = chunk->next;
      const std::int64_t still_used = chunk->live + orphaned;
      if (chunk->outstanding.fetch_add(still_used, std::memory_order_acq_rel) + still_used == orphaned) {
        unused.add(*chunk);
      }
      chunk = next;
    }
  }
  chunk_store::pool_ended();
}

void* MemoryPool::allocate(std::size_t bytes) noexcept {
  static_assert(class_of(largest_shared_block) + 1 == size_classes);
  // Weighed before the header is added, which would wrap a size near the
  // largest round to a small block.
  if (bytes > largest_shared_block - block_header) return allocate_large(bytes);
  return allocate_shared(class_of((bytes == 0 ? 1 : bytes) + block_header));
}

void* MemoryPool::allocate_shared(std::size_t size_class) noexcept {
  void* block = free_[size_class];
  if (block != nullptr) {
    free_[size_class] = next_free(block);
  } else {
    const std::size_t bytes = class_bytes(size_class);
    if (static_cast<std::size_t>(end_ - cursor_) < bytes) {
      put_rest_aside();
      Chunk* chunk = take_chunks(1, false);
      if (chunk == nullptr) return allocate_stand_in(bytes - block_header);
      cursor_ = static_cast<char*>(start_of(*chunk));
      end_ = cursor_ + chunk_store::chunk_bytes;
    }
    block = cursor_ + block_header;
    cursor_ += bytes;
    size_class_of(block) = static_cast<std::uint32_t>(size_class);
  }
  ++chunk_of(block).live;
  return block;
}

// What the chunk in hand cannot fit at its end goes to the free blocks of
// the largest sizes it can hold.
void MemoryPool::put_rest_aside() noexcept {
  while (static_cast<std::size_t>(end_ - cursor_) >= class_bytes(1)) {
    const auto rest = static_cast<std::size_t>(end_ - cursor_);
    std::size_t size_class = class_of(rest);
    if (class_bytes(size_class) > rest) --size_class;
    void* block = cursor_ + block_header;
    size_class_of(block) = static_cast<std::uint32_t>(size_class);
    next_free(block) = free_[size_class];
    free_[size_class] = block;
    cursor_ += class_bytes(size_class);
  }
}

void* MemoryPool::allocate_large(std::size_t bytes) noexcept {
  // Counted without rounding up first, which would wrap near the largest size.
  const std::size_t count = bytes / chunk_store::chunk_bytes + (bytes % chunk_store::chunk_bytes != 0 ? 1 : 0);
  Chunk* chunk = take_chunks(count, true);
  if (chunk == nullptr) return allocate_stand_in(bytes);
  chunk->live = 1;
  return start_of(*chunk);
}

// Where the store has no chunk to give, the block comes from glibc, charged
// with what glibc holds for it, its own header too.
void* MemoryPool::allocate_stand_in(std::size_t bytes) noexcept {
  if (bytes > PTRDIFF_MAX - sizeof(StandInHeader)) return nullptr;
  auto* header = static_cast<StandInHeader*>(std::malloc(sizeof(StandInHeader) + bytes));
  if (header == nullptr) return nullptr;
  header->charged = ::malloc_usable_size(header) + sizeof(std::size_t);
  header->marked_owner = marked(id_);
  account_.charge(header->charged);
  return header + 1;
}

MemoryPool::Chunk* MemoryPool::take_chunks(std::size_t count, bool large) noexcept {
  void* taken = chunk_store::take(count);
  if (taken == nullptr) return nullptr;
  Chunk* chunk = &chunk_of(taken);
  chunk->outstanding.store(0, std::memory_order_relaxed);
  chunk->live = 0;
  chunk->previous = nullptr;
  chunk->owner = id_;
  chunk->count = static_cast<std::uint32_t>(count);
  chunk->large = large;
  chunk->next = chunks_;
  if (chunks_ != nullptr) chunks_->previous = chunk;
  chunks_ = chunk;
  account_.charge(count * chunk_store::chunk_bytes);
  return chunk;
}

bool MemoryPool::drew(const void* block) noexcept { return chunk_store::holds(block) || is_stand_in(block); }

void MemoryPool::release(void* block, MemoryPool* active) noexcept {
  if (!chunk_store::holds(block)) return release_stand_in(block, active);
  Chunk& chunk = chunk_of(block);
  if (active != nullptr && chunk.owner == active->id_) return active->release_own(block, chunk);
  if (chunk.outstanding.fetch_sub(1, std::memory_order_acq_rel) == orphaned + 1) return_chunk(chunk);
}

void MemoryPool::release_stand_in(void* block, MemoryPool* active) noexcept {
  StandInHeader& header = header_of_stand_in(block);
  if (active != nullptr && header.marked_owner == marked(active->id_)) active->account_.credit(header.charged);
  std::free(&header);
}

void MemoryPool::release_own(void* block, Chunk& chunk) noexcept {
  if (chunk.large) {
    // A large block goes back at once: no other block will reuse its chunks.
    unlink(chunk);
    account_.credit(chunk.count * chunk_store::chunk_bytes);
    return_chunk(chunk);
    return;
  }
  --chunk.live;
  std::uint32_t& size_class = size_class_of(block);
  next_free(block) = free_[size_class];
  free_[size_class] = block;
}

void MemoryPool::unlink(Chunk& chunk) noexcept {
  (chunk.previous != nullptr ? chunk.previous->next : chunks_) = chunk.next;
  if (chunk.next != nullptr) chunk.next->previous = chunk.previous;
}

}  // namespace veldmark
