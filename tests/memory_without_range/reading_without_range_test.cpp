// Readings where the chunk store's range of addresses cannot be reserved, as
// under `ulimit -v`: every block of a reading then comes from glibc in the
// store's place, and the reading's account is credited as its own thread
// releases one, as it is for a large block's chunks, so that what it
// charges and credits balance and it is refused no sooner than with the
// store. A program of its own, since its address space must be bounded
// before any pool takes a chunk.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstddef>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "memory/chunk_store.h"
#include "memory/memory_account.h"
#include "shell/save_slots.h"
#include "support/address_sanitizer.h"
#include "support/new_game_save.h"
#include "support/process_memory.h"
#include "support/temp_folder.h"

namespace veldmark {
namespace {

constexpr std::size_t mib = std::size_t{1} << 20;

class ReadingWithoutTheRange : public ::testing::Test {
 protected:
  void SetUp() override {
    if (testing_support::address_sanitizer) GTEST_SKIP() << "the sanitizer's allocator holds each block itself";
    ASSERT_EQ(chunk_store::take(1), nullptr) << "the range was reserved, so nothing here is without it";
  }
};

// Blocks of many sizes, small and past a chunk, each released before the
// next round: `rounds` times what the account may hold at once.
void build_and_release(int rounds, std::size_t bytes) {
  for (int round = 0; round < rounds; ++round) {
    std::vector<std::string> built;
    for (std::size_t made = 0, size = 20; made < bytes; made += size, size = size * 7 % 100'000 + 20) {
      built.emplace_back(size, 'b');
    }
  }
}

TEST_F(ReadingWithoutTheRange, WhatItsThreadReleasesIsCreditedSoItIsRefusedNoSooner) {
  MemoryAccount account(16 * mib);
  {
    const ChargingTo charging(account);
    build_and_release(8, 8 * mib);
    EXPECT_TRUE(account.allows(4 * mib)) << "charged for what was released";
  }
  EXPECT_EQ(account.held(), 0);
  EXPECT_GT(account.peak(), 8 * mib);
}

// Only the pool's own thread credits its account, and only with what that
// pool was charged; a block of glibc's own released under an account is no
// stand-in, and goes back to glibc whole.
TEST_F(ReadingWithoutTheRange, ABlockReleasedUnderAnotherAccountCreditsNeither) {
  std::vector<std::unique_ptr<char[]>> glibcs_own;
  for (const std::size_t bytes : {std::size_t{1}, std::size_t{24}, std::size_t{4096}, 40 * mib}) {
    glibcs_own.push_back(std::make_unique<char[]>(bytes));
  }
  std::unique_ptr<std::vector<char>> loaded;
  std::unique_ptr<std::vector<char>> passed;
  MemoryAccount load(std::size_t{1} << 30);
  {
    const ChargingTo charging(load);
    loaded = std::make_unique<std::vector<char>>(8 * mib);
    passed = std::make_unique<std::vector<char>>(8 * mib);
  }
  const std::ptrdiff_t load_held = load.held();
  MemoryAccount request(std::size_t{1} << 30);
  {
    const ChargingTo charging(request);
    glibcs_own.clear();
    loaded.reset();
  }
  EXPECT_EQ(request.held(), 0) << "credited with what another account was charged";
  std::thread([&] {
    MemoryAccount elsewhere(std::size_t{1} << 30);
    {
      const ChargingTo charging(elsewhere);
      passed.reset();
    }
    EXPECT_EQ(elsewhere.held(), 0) << "credited on another thread";
  }).join();
  EXPECT_EQ(load.held(), load_held);
}

TEST_F(ReadingWithoutTheRange, AGameLoadsAgainAndAgain) {
  const testing_support::TempFolder folder;
  std::ofstream(folder.path() / "career.vmsave", std::ios::binary) << testing_support::new_game_save("Unreserved");
  GameSlot game;
  for (int load = 0; load < 3; ++load) {
    const auto loaded = load_game_slot(game, folder.path(), "career");
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
  }
}

}  // namespace
}  // namespace veldmark

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!veldmark::testing_support::address_sanitizer) {
    // Room for all the program maps as it runs, its threads' stacks and
    // arenas among it, and far from room for the range beside it.
    rlimit bound{};
    ::getrlimit(RLIMIT_AS, &bound);
    bound.rlim_cur = veldmark::testing_support::own_memory("VmSize") + (std::size_t{1} << 30);
    if (::setrlimit(RLIMIT_AS, &bound) != 0) return 1;
  }
  return RUN_ALL_TESTS();
}
