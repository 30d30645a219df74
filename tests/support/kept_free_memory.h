#pragma once

// Memory the allocator keeps free, and memory that work in progress holds,
// for the tests of the rule by which what reading leaves goes back.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "memory/chunk_store.h"
#include "memory/memory_account.h"
#include "shell/free_memory.h"
#include "support/process_memory.h"

namespace veldmark::testing_support {

// What the process holds once glibc has given back all it holds free, and
// the chunk store what it keeps past its bound, with nothing left due and
// the least taken from there, so that a test measures from there whatever
// tests ran before it. Every test that measures memory starts with it.
inline std::size_t settled_resident_bytes() {
  settle_giving_back();
  return resident_bytes();
}

// Small blocks, twice what may be kept, in use until freed, and then kept
// free by the allocator below a block made after them, which stays: so none
// of it is the free top of a heap, which the allocator would give back on
// its own.
struct PinnedBlocks {
  static constexpr std::size_t block_bytes = 1024;
  static constexpr std::size_t bytes = 2 * kept_above_least_bytes;

  std::vector<std::unique_ptr<char[]>> blocks = std::vector<std::unique_ptr<char[]>>(bytes / block_bytes);
  std::unique_ptr<char[]> pin;

  PinnedBlocks() {
    for (auto& block : blocks) block = std::make_unique<char[]>(block_bytes);
    pin = std::make_unique<char[]>(block_bytes);
  }
};

// Leaves twice what may be kept free with the allocator. Answers the block
// above it, to be held while this must hold.
inline std::unique_ptr<char[]> leave_freed_blocks() { return std::move(PinnedBlocks().pin); }

// What the process holds beside what the chunk store keeps for the next
// reading.
inline std::size_t resident_beside_kept_chunks() { return resident_bytes() - chunk_store::kept_bytes(); }

// Whether what `held` tells the process holds falls below `bound` within
// the time memory may be kept free, and some to spare for a busy machine,
// once work has ended.
inline ::testing::AssertionResult falls_below(std::size_t bound,
                                              std::size_t (*held_now)() = resident_beside_kept_chunks) {
  const auto give_up = std::chrono::steady_clock::now() + give_back_delay + std::chrono::seconds(20);
  for (std::size_t held = 0; (held = held_now()) >= bound;) {
    if (std::chrono::steady_clock::now() > give_up) {
      return ::testing::AssertionFailure() << "still " << (held - bound) / 1024 << " KiB past the bound, "
                                           << chunk_store::taken_bytes() / 1024 << " KiB in chunks, "
                                           << chunk_store::kept_bytes() / 1024 << " KiB kept";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return ::testing::AssertionSuccess();
}

// Work in progress holds blocks, as it tells or counts from `hold` (called
// with their bytes before they are made) on, while much is kept free beside
// them; memory that goes back then is judged from what the process holds
// without them, so that once the work lets them go (`let_go`, called once
// they are freed) what it let go of goes back too.
inline void expect_what_work_holds_not_taken_for_kept(const std::function<void(std::size_t)>& hold,
                                                      const std::function<void()>& let_go) {
  settled_resident_bytes();
  const std::size_t before = resident_beside_kept_chunks();
  hold(PinnedBlocks::bytes);
  {
    PinnedBlocks work;
    {
      // Kept free by the allocator, whatever account the work is charged to.
      MemoryAccount* const charged = std::exchange(charged_account, nullptr);
      const auto above_freed = leave_freed_blocks();
      charged_account = charged;
      ASSERT_GT(resident_beside_kept_chunks(), before + PinnedBlocks::bytes + kept_above_least_bytes);
      give_back_after_client_work();
      ASSERT_TRUE(falls_below(before + PinnedBlocks::bytes + kept_above_least_bytes));
    }
  }
  let_go();
  give_back_after_client_work();
  EXPECT_TRUE(falls_below(before + kept_above_least_bytes));
}

}  // namespace veldmark::testing_support
