// Work charged to an account draws its memory from a pool of its own, whose
// chunks go back whole as the work ends; what outlives the work keeps its
// chunk until it is freed, on whatever thread, and no account is ever
// credited with what another was charged.

#include "memory/memory_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "memory/chunk_store.h"
#include "memory/memory_account.h"
#include "support/address_sanitizer.h"
#include "support/process_memory.h"

namespace veldmark {
namespace {

constexpr std::size_t mib = std::size_t{1} << 20;

// Blocks of every size a decoding builds, some of them freed as it goes,
// `bytes` of them kept in all.
std::vector<std::string> build_blocks(std::size_t bytes) {
  std::vector<std::string> built;
  std::size_t made = 0;
  for (std::size_t size = 20; made < bytes; size = size * 7 % 40'000 + 20) {
    built.emplace_back(size, 'b');
    made += size;
    if (made % 3 == 0) {
      made -= built.back().size();
      built.pop_back();
    }
  }
  return built;
}

class MemoryPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (testing_support::address_sanitizer) GTEST_SKIP() << "the sanitizer's allocator holds each block itself";
  }
};

// The bug this guards against: one account credited with a block another
// was charged, which would then let its own work build that much more.
TEST_F(MemoryPoolTest, ABlockFreedUnderAnotherAccountCreditsNeither) {
  std::unique_ptr<std::vector<char>> loaded;
  std::unique_ptr<std::vector<char>> passed;
  MemoryAccount load(std::size_t{1} << 30);
  {
    const ChargingTo charging(load);
    loaded = std::make_unique<std::vector<char>>(8 * mib);
    passed = std::make_unique<std::vector<char>>(8 * mib);
  }
  const std::ptrdiff_t load_held = load.held();
  MemoryAccount request(2 * mib);
  {
    const ChargingTo charging(request);
    loaded.reset();
    std::thread([&] {
      MemoryAccount elsewhere(2 * mib);
      const ChargingTo charging_elsewhere(elsewhere);
      passed.reset();
      EXPECT_GE(elsewhere.held(), 0);
      EXPECT_FALSE(elsewhere.allows(3 * mib)) << "credited on another thread";
    }).join();
    EXPECT_GE(request.held(), 0);
    EXPECT_FALSE(request.allows(3 * mib)) << "credited with what another account was charged";
  }
  EXPECT_EQ(load.held(), load_held);
}

// What a pool built stays kept for the work that follows, as readings one
// after another would reuse it, and goes back whole once the store gives
// back past what it keeps.
TEST_F(MemoryPoolTest, WhatAPoolBuiltStaysForTheNextWorkAndGoesBackWholeWhenTheStoreGivesBack) {
  chunk_store::give_back_past_bound();
  const std::size_t taken_before = chunk_store::taken_bytes();
  const std::size_t resident_before = testing_support::resident_bytes();
  std::size_t peak = 0;
  {
    MemoryAccount account(std::size_t{1} << 30);
    const ChargingTo charging(account);
    const std::vector<std::string> built = build_blocks(96 * mib);
    peak = account.peak();
  }
  EXPECT_GT(peak, 96 * mib);
  EXPECT_LT(peak, 128 * mib) << "what a block takes beyond its size, or blocks freed not reused";
  EXPECT_EQ(chunk_store::taken_bytes(), taken_before);
  EXPECT_GT(chunk_store::kept_bytes(), 64 * mib) << "given back as the work ended";
  chunk_store::give_back_past_bound();
  EXPECT_LE(chunk_store::kept_bytes(), chunk_store::kept_bound_bytes);
  EXPECT_LT(testing_support::resident_bytes(), resident_before + chunk_store::kept_bound_bytes + 4 * mib);
}

// Files read many at once, each reading ending as another begins: what one
// gave back stays resident for the next while others run, and goes back
// only once none runs.
TEST_F(MemoryPoolTest, ChunksStayForTheNextWorkWhileOtherWorkRunsAndGoBackOnlyOnceNoneRuns) {
  chunk_store::give_back_past_bound();
  const std::size_t resident_before = testing_support::resident_bytes();
  std::optional<MemoryAccount> running(std::in_place, std::size_t{1} << 30);
  for (int reading = 0; reading < 3; ++reading) {
    MemoryAccount account(std::size_t{1} << 30);
    const ChargingTo charging(account);
    const std::vector<std::string> built = build_blocks(64 * mib);
  }
  chunk_store::give_back_past_bound();
  EXPECT_GT(chunk_store::kept_bytes(), 48 * mib) << "given back while other work runs";
  EXPECT_LT(testing_support::resident_bytes(), resident_before + 96 * mib) << "each reading took fresh chunks";
  running.reset();
  chunk_store::give_back_past_bound();
  EXPECT_LE(chunk_store::kept_bytes(), chunk_store::kept_bound_bytes);
  EXPECT_LT(testing_support::resident_bytes(), resident_before + chunk_store::kept_bound_bytes + 4 * mib);
}

// A size near the largest is no room there is: the block's header, or its
// rounding to whole chunks, would otherwise wrap it to a small block that
// its work would write past.
TEST_F(MemoryPoolTest, ASizeNearTheLargestFindsNoRoom) {
  MemoryAccount account(std::size_t{1} << 30);
  const ChargingTo charging(account);
  for (const std::size_t bytes : {SIZE_MAX, SIZE_MAX - 15, SIZE_MAX - 16, SIZE_MAX - chunk_store::chunk_bytes + 2,
                                  SIZE_MAX - MemoryPool::largest_shared_block}) {
    SCOPED_TRACE(bytes);
    EXPECT_EQ(account.pool().allocate(bytes), nullptr);
    EXPECT_THROW(static_cast<void>(::operator new(bytes)), std::bad_alloc);
  }
}

TEST_F(MemoryPoolTest, ABlockThatOutlivesItsWorkKeepsItsChunkUntilFreedAnywhere) {
  const std::string text(100, 'x');
  const std::size_t taken_before = chunk_store::taken_bytes();
  std::unique_ptr<std::string> outliving;
  {
    MemoryAccount account(std::size_t{1} << 30);
    const ChargingTo charging(account);
    const std::vector<std::string> built = build_blocks(8 * mib);
    outliving = std::make_unique<std::string>(text);
  }
  EXPECT_GT(chunk_store::taken_bytes(), taken_before);
  EXPECT_LE(chunk_store::taken_bytes(), taken_before + 2 * chunk_store::chunk_bytes);
  {
    // Work that follows takes the chunks that went back, never that one.
    MemoryAccount account(std::size_t{1} << 30);
    const ChargingTo charging(account);
    const std::vector<std::string> built = build_blocks(64 * mib);
  }
  EXPECT_EQ(*outliving, text);
  std::thread([&] { outliving.reset(); }).join();
  EXPECT_EQ(chunk_store::taken_bytes(), taken_before);
}

}  // namespace
}  // namespace veldmark
