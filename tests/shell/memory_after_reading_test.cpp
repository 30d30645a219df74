// What a load builds goes back to the system once it ends, however small its
// file: a file of a few MB can build many times its size on the reading
// thread's arena, which would otherwise keep it.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>

#include "shell/free_memory.h"
#include "shell/game_access.h"
#include "shell/save_slots.h"
#include "support/address_sanitizer.h"
#include "support/temp_folder.h"

namespace veldmark {
namespace {

std::size_t resident_bytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) return std::stoul(line.substr(6)) << 10;
  }
  return 0;
}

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
  // As the program sets its allocator up.
  keep_large_blocks_apart();
  testing_support::TempFolder folder;
  std::ofstream(folder.path() / "older.vmsave", std::ios::binary) << older_game();
  GameSlot game;
  const std::size_t before = resident_bytes();
  std::string refusal;
  std::thread([&] { refusal = load_game_slot(game, folder.path(), "older").error(); }).join();
  EXPECT_EQ(refusal, "no migration registered from schema v0 to v1");
  EXPECT_LT(resident_bytes(), before + (std::size_t{24} << 20));
}

// Each of the listing's threads decodes such a file in turn, on its own
// arena: none of them keeps what it built.
TEST(MemoryAfterReading, AFirstListingOnManyThreadsGivesBackWhatEachBuilt) {
  if (testing_support::address_sanitizer) GTEST_SKIP() << "the sanitizer keeps freed memory in quarantine";
  keep_large_blocks_apart();
  testing_support::TempFolder folder;
  const std::string older = older_game();
  for (int file = 0; file < 4; ++file) {
    std::ofstream(folder.path() / ("older-" + std::to_string(file) + ".vmsave"), std::ios::binary) << older;
  }
  const std::size_t before = resident_bytes();
  EXPECT_TRUE(list_save_slots(folder.path(), 4).empty());
  EXPECT_LT(resident_bytes(), before + (std::size_t{24} << 20));
}

}  // namespace
}  // namespace veldmark
