// Every program of the game runs with glibc's allocator set up before its own
// code: a large block goes back to the system as it is freed, however large
// the blocks freed before it, rather than staying in an arena for good.

#include "memory/program_allocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "support/address_sanitizer.h"
#include "support/process_memory.h"

namespace veldmark {
namespace {

using testing_support::resident_bytes;

// A block of `bytes`, every page of it touched.
std::unique_ptr<char[]> touched(std::size_t bytes) {
  auto block = std::make_unique_for_overwrite<char[]>(bytes);
  std::memset(block.get(), 1, bytes);
  return block;
}

TEST(ProgramAllocator, ALargeBlockGoesBackAsItIsFreedAfterALargerOne) {
  if (testing_support::address_sanitizer) GTEST_SKIP() << "the sanitizer allocates in glibc's place";
  touched(mapped_apart_bytes + mapped_apart_bytes / 2).reset();
  const std::size_t before = resident_bytes();
  auto large = touched(mapped_apart_bytes + mapped_apart_bytes / 4);
  ASSERT_GT(resident_bytes(), before + mapped_apart_bytes);
  large.reset();
  EXPECT_LT(resident_bytes(), before + mapped_apart_bytes / 8);
}

}  // namespace
}  // namespace veldmark
