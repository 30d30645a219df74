// What a load or a listing builds goes back to the system within its time
// of ending, however small its file and however many threads read: a file of a few MB
// can build many times its size, and the arena of each reading thread would
// otherwise keep it. An ordinary save's load gives nothing back, so that the
// next one reuses its pages. What work for a hosted game's clients leaves
// free goes back within its time, however much such work keeps ending.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "api/save_commands.h"
#include "rules/new_game.h"
#include "memory/chunk_store.h"
#include "memory/memory_account.h"
#include "shell/free_memory.h"
#include "shell/game_access.h"
#include "shell/save_slots.h"
#include "support/address_sanitizer.h"
#include "support/kept_free_memory.h"
#include "support/process_memory.h"
#include "support/temp_folder.h"

namespace veldmark {
namespace {

using testing_support::falls_below;
using testing_support::leave_freed_blocks;
using testing_support::resident_bytes;
using testing_support::settled_resident_bytes;

// The most that may stay of what reading built once it has ended: what the
// chunk store keeps for the next reading, and a few MB for what the threads
// that read leave of their own.
std::size_t may_stay(std::size_t before) { return before + chunk_store::kept_bound_bytes + (std::size_t{8} << 20); }

// An older game of as many empty texts as its reading allows: 2.4 MB that
// the general route builds whole, about 60 MB, before it is refused.
std::string older_game() {
  std::string text = R"({"metadata": {"save_schema_version": 0, "game_version_created": "0.1.10", )"
                     R"("last_game_version_loaded": "0.1.10", "world_seed": 1, "country_generation_seeds": []}, "payload": [)" R"("")";
  for (int value = 1; value < 790'000; ++value) text += R"(,"")";
  return text + "]}";
}

TEST(MemoryAfterReading, ALoadOfASmallFileThatBuildsMuchGivesItBack) {
  if (testing_support::address_sanitizer) GTEST_SKIP() << "the sanitizer keeps freed memory in quarantine";
  testing_support::TempFolder folder;
  std::ofstream(folder.path() / "older.vmsave", std::ios::binary) << older_game();
  GameSlot game;
  const std::size_t before = settled_resident_bytes();
  std::string refusal;
  std::thread([&] { refusal = load_game_slot(game, folder.path(), "older").error(); }).join();
  EXPECT_EQ(refusal, "no migration registered from schema v0 to v1");
  EXPECT_TRUE(falls_below(may_stay(before), resident_bytes));
}

// Each of the listing's threads decodes such a file in turn: none of them
// keeps what it built.
TEST(MemoryAfterReading, AFirstListingOnManyThreadsGivesBackWhatEachBuilt) {
  if (testing_support::address_sanitizer) GTEST_SKIP() << "the sanitizer keeps freed memory in quarantine";
  testing_support::TempFolder folder;
  const std::string older = older_game();
  for (int file = 0; file < 4; ++file) {
    std::ofstream(folder.path() / ("older-" + std::to_string(file) + ".vmsave"), std::ios::binary) << older;
  }
  const std::size_t before = settled_resident_bytes();
  EXPECT_TRUE(list_save_slots(folder.path(), 4).empty());
  EXPECT_TRUE(falls_below(may_stay(before), resident_bytes));
}

// A new game's save, in the slot "career" of the folder.
void save_a_career(const std::filesystem::path& folder) {
  NewGameOptions options;
  options.club_name = "Reused";
  options.country = "Iberia";
  options.difficulty = Difficulty::Medium;
  options.seed = 9;
  std::ofstream(folder / "career.vmsave", std::ios::binary) << api_save_game(generate_new_game(options), "career")->text;
}

long minor_faults_on_this_thread() {
  rusage usage{};
  ::getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

// Memory that the process keeps free past what it may keep goes back within
// its time of work ending, however often work keeps ending meanwhile, as
// the requests of a hosted game's clients do.
TEST(MemoryAfterReading, MuchKeptFreeGoesBackWithinItsTimeWhileWorkKeepsEnding) {
  if (testing_support::address_sanitizer) GTEST_SKIP() << "the sanitizer keeps freed memory in quarantine";
  const std::size_t before = settled_resident_bytes();
  const auto above_freed = leave_freed_blocks();
  ASSERT_GT(resident_bytes(), before + kept_above_least_bytes) << "the freed blocks stay with the allocator";
  // A machine busy with other work may start the giving back late; a rule
  // that waits for work to pause never does while it goes on.
  const auto deadline = std::chrono::steady_clock::now() + give_back_delay + std::chrono::seconds(20);
  while (resident_bytes() >= before + kept_above_least_bytes && std::chrono::steady_clock::now() < deadline) {
    give_back_after_client_work();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_LT(resident_bytes(), before + kept_above_least_bytes);
}

// What a reading left in the chunk store goes back in its time without the
// allocator's free memory: memory in use then that no work tells of, as a
// game being built, would otherwise be taken for the least the process
// holds, and what clients' work leaves free once it is freed would stay.
TEST(MemoryAfterReading, ChunksGoingBackAfterAReadingTakeNoMemoryInUseForTheLeast) {
  if (testing_support::address_sanitizer) GTEST_SKIP() << "the sanitizer keeps freed memory in quarantine";
  settled_resident_bytes();
  const std::size_t before = testing_support::resident_beside_kept_chunks();
  {
    MemoryAccount account(std::size_t{1} << 30);
    const ChargingTo charging(account);
    const std::vector<char> read(3 * chunk_store::kept_bound_bytes);
  }
  ASSERT_GT(chunk_store::kept_bytes(), chunk_store::kept_bound_bytes);
  std::optional<testing_support::PinnedBlocks> in_use(std::in_place);
  give_back_after_reading();
  ASSERT_TRUE(falls_below(chunk_store::kept_bound_bytes + 1, chunk_store::kept_bytes));
  const auto above_freed = std::move(in_use->pin);
  in_use.reset();
  give_back_after_client_work();
  EXPECT_TRUE(falls_below(before + kept_above_least_bytes));
}

// What work in progress holds is memory in use, not memory kept free, both
// what a reading's memory account holds and what a server's connections
// tell they hold: memory that goes back while such work holds much beside
// it is judged from what the process holds without it, so that once the
// work lets its memory go, what it let go of goes back too.
TEST(MemoryAfterReading, WhatWorkInProgressHoldsIsNotTakenForWhatIsKept) {
  if (testing_support::address_sanitizer) GTEST_SKIP() << "the sanitizer keeps freed memory in quarantine";
  {
    SCOPED_TRACE("held under a memory account");
    std::optional<MemoryAccount> account;
    std::optional<ChargingTo> charging;
    testing_support::expect_what_work_holds_not_taken_for_kept(
        [&](std::size_t) { charging.emplace(account.emplace(std::size_t{1} << 30)); },
        [&] {
          charging.reset();
          account.reset();
        });
  }
  {
    SCOPED_TRACE("told as held");
    HeldByWork told;
    testing_support::expect_what_work_holds_not_taken_for_kept([&](std::size_t bytes) { told.hold(bytes); },
                                                               [&] { told.hold(0); });
  }
}

// Loading the same save again and again reuses the pages of the load before,
// rather than handing them back and faulting them in anew.
TEST(MemoryAfterReading, LoadsOfAnOrdinarySaveFaultInAlmostNothingAgain) {
  if (testing_support::address_sanitizer) GTEST_SKIP() << "the sanitizer keeps freed memory in quarantine";
  testing_support::TempFolder folder;
  save_a_career(folder.path());
  const std::size_t save_pages = std::filesystem::file_size(folder.path() / "career.vmsave") / 4096;
  GameSlot game;
  ASSERT_TRUE(load_game_slot(game, folder.path(), "career").has_value());
  settled_resident_bytes();
  for (int load = 0; load < 3; ++load) ASSERT_TRUE(load_game_slot(game, folder.path(), "career").has_value());
  const long faults_before = minor_faults_on_this_thread();
  for (int load = 0; load < 5; ++load) ASSERT_TRUE(load_game_slot(game, folder.path(), "career").has_value());
  EXPECT_LT(minor_faults_on_this_thread() - faults_before, static_cast<long>(save_pages));
}

}  // namespace
}  // namespace veldmark
